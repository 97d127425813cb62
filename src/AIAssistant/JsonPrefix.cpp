#include "AIAssistant/JsonPrefix.h"

#include <vector>

namespace ravlen::JsonPrefix {
namespace {

enum class Expecting { value, key, colon, commaOrEnd };

// One open array or object: the character that closes it and what comes next in it.
struct Level {
    char closer;
    Expecting next;
};

// Reads the document once, remembering the last place where it could end with only closers after it.
class Scanner {
public:
    std::string closedAt(std::string_view text) {
        for (std::size_t index = 0; index < text.size(); ++index) {
            const char c = text[index];
            if (inString_) {
                string(c, index);
            } else if (inScalar_) {
                if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                    inScalar_ = false;
                    completed(index);
                    structure(c, index);
                }
            } else {
                structure(c, index);
            }
        }
        if (inString_ && !stringIsKey_) {
            std::string whole(text.substr(0, stringSafe_));
            whole += '"';
            appendClosers(whole, levels_.size());
            return whole;
        }
        std::string whole(text.substr(0, safeLength_));
        appendClosers(whole, safeDepth_);
        return whole;
    }

private:
    Expecting& next() { return levels_.empty() ? root_ : levels_.back().next; }

    void appendClosers(std::string& text, std::size_t depth) const {
        for (std::size_t level = depth; level > 0; --level)
            text += levels_[level - 1].closer;
    }

    // A value ended just before `end`: the document may be cut there.
    void completed(std::size_t end) {
        next() = Expecting::commaOrEnd;
        safeLength_ = end;
        safeDepth_ = levels_.size();
    }

    void structure(char c, std::size_t index) {
        switch (c) {
        case '{':
        case '[':
            levels_.push_back({c == '{' ? '}' : ']', c == '{' ? Expecting::key : Expecting::value});
            safeLength_ = index + 1;
            safeDepth_ = levels_.size();
            return;
        case '}':
        case ']':
            if (!levels_.empty())
                levels_.pop_back();
            completed(index + 1);
            return;
        case ',':
            if (!levels_.empty())
                next() = levels_.back().closer == '}' ? Expecting::key : Expecting::value;
            return;
        case ':':
            next() = Expecting::value;
            return;
        case '"':
            inString_ = true;
            stringIsKey_ = next() == Expecting::key;
            stringSafe_ = index + 1;
            escape_ = 0;
            utf8Remaining_ = 0;
            return;
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            return;
        default:
            inScalar_ = true;
        }
    }

    // Within a text, where a whole character ends is a place it may be cut.
    void string(char c, std::size_t index) {
        const auto byte = static_cast<unsigned char>(c);
        if (escape_ > 0) {
            escapeStep(c, index);
            return;
        }
        if (utf8Remaining_ > 0) {
            if (--utf8Remaining_ == 0)
                stringSafe_ = index + 1;
            return;
        }
        if (c == '\\') {
            escape_ = 1;
            return;
        }
        if (c == '"') {
            inString_ = false;
            if (stringIsKey_)
                next() = Expecting::colon;
            else
                completed(index + 1);
            return;
        }
        utf8Remaining_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        if (utf8Remaining_ == 0)
            stringSafe_ = index + 1;
    }

    // `escape_` counts the characters of the escape read so far: 1 after the backslash, then up to 5
    // for \uXXXX. A high surrogate (\uD800 to \uDBFF) is whole only with the low one after it.
    void escapeStep(char c, std::size_t index) {
        if (escape_ == 1 && c != 'u') {
            escape_ = 0;
            stringSafe_ = index + 1;
            return;
        }
        if (escape_ == 2)
            highSurrogate_ = c == 'd' || c == 'D';
        else if (escape_ == 3)
            highSurrogate_ = highSurrogate_ && std::string_view("89abAB").find(c) != std::string_view::npos;
        if (++escape_ < 6)
            return;
        escape_ = 0;
        if (!highSurrogate_)
            stringSafe_ = index + 1;
    }

    std::vector<Level> levels_;
    Expecting root_ = Expecting::value;
    std::size_t safeLength_ = 0;
    std::size_t safeDepth_ = 0;
    bool inScalar_ = false;
    bool inString_ = false;
    bool stringIsKey_ = false;
    std::size_t stringSafe_ = 0;
    int escape_ = 0;
    int utf8Remaining_ = 0;
    bool highSurrogate_ = false;
};

} // namespace

std::string closed(std::string_view prefix) {
    return Scanner().closedAt(prefix);
}

} // namespace ravlen::JsonPrefix
