/*
 * Turns shell text into a list of simple commands in one left-to-right pass over its code points.
 * run() repeats step(), which looks at the current character, acts on it or passes it to a reader,
 * and moves position_ past what was used. Text gathers in word_; a finished word goes to current_
 * as an argument or, when pendingRedirect_ is set, as a redirect's target; a finished command goes
 * to commands_. Substitution bodies are kept as text on their word and are not split further. A
 * missing closing quote or parenthesis sets unbalanced_, and the text read so far is kept.
 */
#include "AIAssistant/ShellLexer.h"

#include "AIAssistant/AnsiCQuoting.h"

#include "Support/Utf8.h"

#include <optional>

namespace ravlen {
namespace {

// Empty text is no number, so an empty quoted word before a redirection stays an argument.
bool isDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

class ShellLexer {
public:
    explicit ShellLexer(std::string_view line) : chars_(utf8::decode(line)) {}

    ShellLexResult run() {
        while (position_ < chars_.size()) {
            step();
        }
        // The last command has no separator after it, so it is closed here.
        flushCommand(false);
        return {std::move(commands_), unbalanced_};
    }

private:
    std::u32string chars_;
    std::size_t position_ = 0;
    std::vector<ShellCommand> commands_;
    bool unbalanced_ = false;
    ShellCommand current_;
    // Its started flag, not its text, tells whether a word exists: '' is a word with empty text.
    ShellWord word_;
    std::optional<std::string> pendingRedirect_;

    bool has(std::size_t index) const { return index < chars_.size(); }
    // Zero past the end lets lookahead comparisons fail without a bounds check. Where the end
    // itself matters, has() is asked instead.
    char32_t at(std::size_t index) const { return index < chars_.size() ? chars_[index] : 0; }
    // A carriage return directly followed by a line feed is one line break.
    bool isCrLfAt(std::size_t index) const { return at(index) == U'\r' && at(index + 1) == U'\n'; }
    bool isLineBreakAt(std::size_t index) const { return at(index) == U'\n' || isCrLfAt(index); }

    void appendText(char32_t c) { utf8::append(word_.text, c); }
    void appendText(std::string_view text) { word_.text += text; }

    void step() {
        const char32_t c = chars_[position_];
        if (isLineBreakAt(position_)) {
            flushCommand(false);
            position_ += isCrLfAt(position_) ? 2 : 1;
            return;
        }
        switch (c) {
        case U' ':
        case U'\t':
        case U'\r':
            flushWord();
            ++position_;
            return;
        case U'\\':
            if (!has(position_ + 1)) {
                ++position_;
                return;
            }
            // A backslash before a line feed joins lines: both vanish and the word goes on, so r,
            // backslash, line feed, m reads as rm. Any other escaped character loses its special
            // meaning.
            if (at(position_ + 1) != U'\n') {
                appendText(at(position_ + 1));
                word_.started = true;
            }
            position_ += 2;
            return;
        case U'\'':
            readSingleQuoted();
            return;
        case U'"':
            readDoubleQuoted();
            return;
        case U'$':
            readDollar();
            return;
        case U'`': {
            std::string inner = readBacktick();
            appendBacktickSubstitution(inner);
            word_.started = true;
            return;
        }
        case U'#':
            // A # starts a comment only where a word could start; a#b is one word. The skip stops
            // before the line break, so the next step still ends the command there.
            if (!word_.started) {
                while (has(position_) && !isLineBreakAt(position_)) {
                    ++position_;
                }
                return;
            }
            break;
        case U';':
            flushCommand(false);
            ++position_;
            return;
        case U'&':
            readAmpersand();
            return;
        case U'|':
            // Tested before the single bar, because || separates commands without connecting their
            // output and input.
            if (at(position_ + 1) == U'|') {
                flushCommand(false);
                position_ += 2;
                return;
            }
            flushCommand(true);
            ++position_;
            // |& pipes standard error as well and is recorded as an ordinary pipe.
            if (at(position_) == U'&') {
                ++position_;
            }
            return;
        // A subshell's commands join the same list: (a; b) gives a and b. In x | (sh) the
        // parenthesis finds no words to flush, so sh keeps the pipedInput that the bar set.
        case U'(':
        case U')':
            flushCommand(false);
            ++position_;
            return;
        case U'<':
        case U'>':
            readAngle(c);
            return;
        default:
            break;
        }
        appendText(c);
        word_.started = true;
        ++position_;
    }

    void readSingleQuoted() {
        // Set before any text is read, so that '' still yields an argument.
        word_.started = true;
        ++position_;
        while (has(position_)) {
            const char32_t c = chars_[position_++];
            if (c == U'\'') {
                return;
            }
            appendText(c);
        }
        unbalanced_ = true;
    }

    void readDoubleQuoted() {
        word_.started = true;
        ++position_;
        while (has(position_)) {
            const char32_t c = chars_[position_];
            if (c == U'"') {
                ++position_;
                return;
            }
            if (c == U'\\') {
                if (!has(position_ + 1)) {
                    appendText(c);
                    ++position_;
                    continue;
                }
                const char32_t next = chars_[position_ + 1];
                // Inside double quotes a backslash escapes just these four characters and the line
                // feed, which is removed with it. Before anything else it stays in the text, so
                // "\d" keeps both characters.
                if (next == U'"' || next == U'\\' || next == U'$' || next == U'`') {
                    appendText(next);
                } else if (next != U'\n') {
                    appendText(c);
                    appendText(next);
                }
                position_ += 2;
                continue;
            }
            if (c == U'$' && at(position_ + 1) == U'(') {
                // Moves onto the parenthesis, where readParenthesized() must start.
                ++position_;
                std::string inner = readParenthesized();
                word_.substitutions.push_back(inner);
                appendText("$(");
                appendText(inner);
                appendText(")");
                continue;
            }
            if (c == U'`') {
                std::string inner = readBacktick();
                appendBacktickSubstitution(inner);
                continue;
            }
            appendText(c);
            ++position_;
        }
        unbalanced_ = true;
    }

    void readDollar() {
        const char32_t next = at(position_ + 1);
        if (next == U'(') {
            ++position_;
            readSubstitution("$");
            return;
        }
        if (next == U'\'') {
            // The shell decodes the escapes before it runs the word: $'\x72m' is rm.
            word_.started = true;
            position_ += 2;
            const std::size_t bodyStart = position_;
            while (has(position_) && chars_[position_] != U'\'') {
                // An escape is skipped as a pair so that \' does not end the body: in $'a\'b' the
                // body is a\'b, decoded afterwards as a whole.
                position_ += chars_[position_] == U'\\' && has(position_ + 1) ? 2 : 1;
            }
            appendText(
                decodeAnsiCQuoted(std::u32string_view(chars_).substr(bodyStart, position_ - bodyStart)));
            if (has(position_)) {
                ++position_;
            } else {
                unbalanced_ = true;
            }
            return;
        }
        if (next == U'"') {
            // Locale quoting ($"...") is double quoting once the (absent) translation is done.
            ++position_;
            readDoubleQuoted();
            return;
        }
        // Variables are not expanded: $HOME stays in the word as written.
        appendText(U'$');
        word_.started = true;
        ++position_;
    }

    void readAmpersand() {
        if (!has(position_ + 1)) {
            flushCommand(false);
            ++position_;
            return;
        }
        const char32_t next = chars_[position_ + 1];
        if (next == U'&') {
            flushCommand(false);
            position_ += 2;
            return;
        }
        if (next == U'>') {
            // Digits before &> are an ordinary argument, unlike those before a plain >, so the
            // word is flushed and not dropped.
            flushWord();
            position_ += 2;
            std::string op = "&>";
            if (at(position_) == U'>') {
                op = "&>>";
                ++position_;
            }
            pendingRedirect_ = op;
            return;
        }
        flushCommand(false);
        ++position_;
    }

    void readAngle(char32_t c) {
        if (at(position_ + 1) == U'(') {
            ++position_;
            readSubstitution(c == U'<' ? "<" : ">");
            return;
        }
        // Digits touching the operator are a file descriptor, not an argument: 2>f yields no word
        // "2". In 2 >f the blank has already flushed the 2, so it stays an argument.
        if (word_.started && word_.substitutions.empty() && isDigits(word_.text)) {
            word_ = ShellWord{};
        }
        flushWord();
        std::string op(1, static_cast<char>(c));
        ++position_;
        // Takes the longest operator, at most two characters, or three after <<. For <<<w, op
        // grows from < to << to <<<, and w is left as the target. For 2>&1, op becomes >& and the
        // target is 1.
        while (op.size() < 2 || (op == "<<" && op.size() < 3)) {
            const char32_t next = at(position_);
            bool grows = false;
            if (op == ">") {
                grows = next == U'>' || next == U'|' || next == U'&';
            } else if (op == "<") {
                grows = next == U'<' || next == U'&' || next == U'>';
            } else if (op == "<<") {
                grows = next == U'<' || next == U'-';
            }
            if (!grows) {
                break;
            }
            op.push_back(static_cast<char>(next));
            ++position_;
        }
        pendingRedirect_ = op;
    }

    void appendBacktickSubstitution(const std::string& inner) {
        word_.substitutions.push_back(inner);
        appendText("`");
        appendText(inner);
        appendText("`");
    }

    void flushWord() {
        if (!word_.started) {
            return;
        }
        if (pendingRedirect_) {
            current_.redirects.push_back({*pendingRedirect_, std::move(word_)});
            pendingRedirect_.reset();
        } else {
            current_.words.push_back(std::move(word_));
        }
        // A moved-from word has unspecified contents, so a fresh one is assigned before more text
        // is added.
        word_ = ShellWord{};
    }

    void flushCommand(bool pipe) {
        // The order matters: the open word still belongs to the ending command, perhaps as its
        // redirect's target. An operator left without a target is then dropped, or it would
        // capture the next command's first word.
        flushWord();
        pendingRedirect_.reset();
        if (!current_.words.empty() || !current_.redirects.empty()) {
            current_.pipedOutput = pipe;
            commands_.push_back(std::move(current_));
            current_ = ShellCommand{};
            // The flag is carried to the command after the bar. Since an empty flush leaves it
            // alone, a line break after the bar does not break the pipeline.
            current_.pipedInput = pipe;
        } else if (pipe) {
            // Reached when the command before the bar was already flushed, as in (a) | b, where
            // the closing parenthesis ended a; b is still marked as reading from a pipe.
            current_.pipedInput = true;
        }
    }

    // With `position_` on an opening parenthesis: the text up to its matching one, as written.
    std::string readParenthesized() {
        std::string inner;
        // Counts open parentheses, the outer one included but not copied. For (a (b)) it goes 1,
        // 2, 1, and the last parenthesis returns "a (b)". Quoted or escaped parentheses are copied
        // without counting.
        int depth = 0;
        std::optional<char32_t> quote;
        while (has(position_)) {
            const char32_t c = chars_[position_++];
            if (quote) {
                // Copying the pair together keeps \" from closing the quote. Single quotes have no
                // escapes, so a backslash there is plain text.
                if (c == U'\\' && *quote == U'"' && has(position_)) {
                    utf8::append(inner, c);
                    utf8::append(inner, chars_[position_++]);
                    continue;
                }
                if (c == *quote) {
                    quote.reset();
                }
                utf8::append(inner, c);
                continue;
            }
            if (c == U'\\') {
                utf8::append(inner, c);
                if (has(position_)) {
                    utf8::append(inner, chars_[position_++]);
                }
                continue;
            }
            if (c == U'\'' || c == U'"') {
                quote = c;
                utf8::append(inner, c);
                continue;
            }
            if (c == U'(') {
                if (depth > 0) {
                    utf8::append(inner, c);
                }
                ++depth;
                continue;
            }
            if (c == U')') {
                if (depth == 1) {
                    return inner;
                }
                --depth;
                utf8::append(inner, c);
                continue;
            }
            utf8::append(inner, c);
        }
        unbalanced_ = true;
        return inner;
    }

    // With `position_` on the opening backtick.
    std::string readBacktick() {
        std::string inner;
        ++position_;
        while (has(position_)) {
            const char32_t c = chars_[position_++];
            // The backslash is dropped and the next character kept, so an escaped backtick does
            // not end the body and appears bare in it, ready to be read as a nested substitution.
            if (c == U'\\' && has(position_)) {
                utf8::append(inner, chars_[position_++]);
                continue;
            }
            if (c == U'`') {
                return inner;
            }
            utf8::append(inner, c);
        }
        unbalanced_ = true;
        return inner;
    }

    void readSubstitution(std::string_view prefix) {
        std::string inner = readParenthesized();
        word_.substitutions.push_back(inner);
        appendText(prefix);
        appendText("(");
        appendText(inner);
        appendText(")");
        word_.started = true;
    }
};

} // namespace

ShellLexResult lexShellLine(std::string_view line) {
    return ShellLexer(line).run();
}

} // namespace ravlen
