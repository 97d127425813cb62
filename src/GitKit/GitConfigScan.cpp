/*
 * Walks the text of one git configuration file from front to back and gathers the filter drivers
 * and include paths it names. The loop in run() hands each header to sectionHeader() and each key
 * to variable(); setSection() holds the current section, by which later keys are judged. All
 * reading that moves on goes through next(), which also notes whether it took a line break, so
 * that skipLine() knows where a failed parse stopped. A Scanner serves one text, since run() moves
 * its findings out.
 */
#include "GitKit/GitConfigScan.h"

#include <cctype>

namespace ravlen::gitconfig {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) {
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        // git reads "\r\n" as one line break.
        text_.reserve(text.size());
        // A '\r' that no '\n' follows is kept and later counts as a blank outside quotes.
        for (std::size_t index = 0; index < text.size(); ++index) {
            if (!(text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n'))
                text_ += text[index];
        }
    }

    Findings run() {
        // A header does not use up its line: after "[include]" the loop goes on at the next
        // character, so "[include] path = x" is read in full.
        while (!atEnd()) {
            const char c = next();
            if (c == '\n' || std::isspace(static_cast<unsigned char>(c)))
                continue;
            if (c == '#' || c == ';') {
                skipLine();
            } else if (c == '[') {
                if (!sectionHeader())
                    skipLine();
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                if (!variable(c))
                    skipLine();
            } else {
                skipLine();
            }
        }
        return std::move(found_);
    }

private:
    bool atEnd() const { return at_ >= text_.size(); }
    char peek() const { return atEnd() ? '\n' : text_[at_]; }
    // Past the end this returns '\n' and sets lineEnded_, so loops waiting for a line break end
    // there and a last line without one reads like any other.
    char next() {
        const char c = atEnd() ? '\n' : text_[at_++];
        lineEnded_ = c == '\n';
        return c;
    }
    // Skips the rest of a line that did not parse, unless its line break was already read: the
    // next line must always be looked at, it may open a section.
    void skipLine() {
        while (!lineEnded_ && !atEnd())
            next();
    }

    // The cast is needed here and in the other character tests: a byte above 0x7F may be negative
    // as a char, which the <cctype> functions do not accept.
    static bool isKeyCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }
    static std::string lower(std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    // "[section]", "[section.legacy]" (all lower-cased) or "[section "subsection"]".
    bool sectionHeader() {
        std::string base;
        while (!atEnd()) {
            const char c = next();
            if (c == ']') {
                setSection(lower(base), false, {});
                return true;
            }
            // A line break is a blank too; extendedHeader() turns it down at once.
            if (std::isspace(static_cast<unsigned char>(c)))
                return extendedHeader(lower(base), c);
            if (!isKeyCharacter(c) && c != '.')
                return false;
            base += c;
        }
        return false;
    }

    bool extendedHeader(std::string base, char c) {
        while (std::isspace(static_cast<unsigned char>(c))) {
            if (c == '\n')
                return false;
            c = next();
        }
        if (c != '"')
            return false;
        std::string subsection;
        while (true) {
            if (atEnd())
                return false;
            c = next();
            if (c == '\n')
                return false;
            if (c == '"')
                break;
            // The backslash is dropped and the next character taken as it stands: "a\"b" names
            // a"b, and "\t" gives a plain t. Unlike the base, the subsection keeps its case.
            if (c == '\\') {
                c = next();
                if (c == '\n')
                    return false;
            }
            subsection += c;
        }
        if (next() != ']')
            return false;
        setSection(std::move(base), true, std::move(subsection));
        return true;
    }

    // Reached only once the closing bracket is read, so a malformed header leaves the section
    // before it in force. "[filter.LFS.x]" arrives as "filter.lfs.x" and becomes section "filter"
    // with subsection "lfs.x".
    void setSection(std::string base, bool hasSubsection, std::string subsection) {
        section_ = std::move(base);
        if (!hasSubsection) {
            // The legacy "[filter.name]" spelling: everything after the first dot is the subsection.
            const std::size_t dot = section_.find('.');
            hasSubsection = dot != std::string::npos;
            if (hasSubsection) {
                subsection = section_.substr(dot + 1);
                section_.resize(dot);
            }
        }
        // The flag is kept apart from the name because "[filter ""]" has a subsection, an empty
        // one, and counts as a driver, while "[filter]" has none and does not.
        hasSubsection_ = hasSubsection;
        subsection_ = std::move(subsection);
        if (section_ == "filter" && hasSubsection_)
            found_.filterDrivers.push_back(subsection_);
    }

    bool variable(char first) {
        std::string name(1, static_cast<char>(std::tolower(static_cast<unsigned char>(first))));
        while (!atEnd() && isKeyCharacter(peek()))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(next())));
        while (!atEnd() && peek() != '\n' && std::isspace(static_cast<unsigned char>(peek())))
            next();
        // peek() leaves the line break unread, so skipLine() still has it to take.
        if (peek() == '\n' || peek() == '#' || peek() == ';') {
            skipLine(); // a boolean without a value
            return true;
        }
        if (next() != '=')
            return false;
        std::string value;
        if (!readValue(value))
            return false;
        // The name was lower-cased while it was read, so "Path" matches as well.
        const bool includeKey =
            name == "path" && ((section_ == "include" && !hasSubsection_) || section_ == "includeif");
        if (includeKey)
            found_.includePaths.push_back(std::move(value));
        return true;
    }

    // Reads through the line break that ends the value. False means an unknown escape: variable()
    // then drops the text gathered so far and run() skips the rest of the line.
    bool readValue(std::string& value) {
        bool quoted = false;
        bool inComment = false;
        std::size_t pendingSpaces = 0; // blanks count only when something follows them
        while (true) {
            char c = next();
            if (c == '\n')
                return true; // an unclosed quote makes git refuse the file: nothing to lose
            // Tested before the backslash, so one at the end of a comment does not continue the
            // line.
            if (inComment)
                continue;
            if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
                if (!value.empty())
                    ++pendingSpaces;
                continue;
            }
            if (!quoted && (c == ';' || c == '#')) {
                inComment = true;
                continue;
            }
            // Held blanks are written out before the backslash is looked at, so "a \" continued by
            // "b" gives "a b". In "a  # note" nothing follows them but a comment, and the value is
            // "a".
            value.append(pendingSpaces, ' ');
            pendingSpaces = 0;
            if (c == '\\') {
                // Each `continue` in this switch goes on with the outer loop, past the quote test
                // below, so an escaped quote never opens or closes a quoted part.
                switch (c = next()) {
                case '\n':
                    continue; // a continued line
                case 't':
                    value += '\t';
                    continue;
                case 'b':
                    value += '\b';
                    continue;
                case 'n':
                    value += '\n';
                    continue;
                case '\\':
                case '"':
                    value += c;
                    continue;
                default:
                    return false;
                }
            }
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            value += c;
        }
    }

    std::string text_;
    std::size_t at_ = 0;
    bool lineEnded_ = false;
    std::string section_;
    bool hasSubsection_ = false;
    std::string subsection_;
    Findings found_;
};

} // namespace

Findings scan(std::string_view text) {
    return Scanner(text).run();
}

} // namespace ravlen::gitconfig
