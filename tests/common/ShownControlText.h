#pragma once
// What a button, check box, tab or menu item shows for its text: Qt takes a single "&" as the mark of
// the next letter's mnemonic (dropped from the text, the letter underlined) and "&&" as one "&".

#include <QKeySequence>
#include <QString>

namespace ravlen::testing {

inline QString shownControlText(const QString& text) {
    QString shown;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == QLatin1Char('&') && index + 1 < text.size())
            ++index;
        else if (text[index] == QLatin1Char('&'))
            continue;
        shown += text[index];
    }
    return shown;
}

// Whether the text marks a letter as its mnemonic.
inline bool marksMnemonic(const QString& text) {
    return !QKeySequence::mnemonic(text).isEmpty();
}

} // namespace ravlen::testing
