#include "AIAssistant/ShellLexer.h"

#include <gtest/gtest.h>

using namespace ravlen;

namespace {

// One line per lexed command: "|" marks piped input or output, words are joined by ",", each
// word's substitutions follow it in braces, redirects follow the words as " op target".
std::string describe(const ShellLexResult& result) {
    std::string out;
    for (const auto& command : result.commands) {
        if (!out.empty()) {
            out += " ; ";
        }
        if (command.pipedInput) {
            out += "|";
        }
        for (std::size_t index = 0; index < command.words.size(); ++index) {
            out += (index ? "," : "") + command.words[index].text;
            for (const auto& substitution : command.words[index].substitutions) {
                out += "{" + substitution + "}";
            }
        }
        for (const auto& redirect : command.redirects) {
            out += " " + redirect.op + redirect.target.text;
        }
        if (command.pipedOutput) {
            out += "|";
        }
    }
    if (result.unbalanced) {
        out += " !unbalanced";
    }
    return out;
}

} // namespace

TEST(ShellLexer, SplitsCommandsWordsRedirectsAndSubstitutions) {
    struct Case {
        std::string line;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"rm -rf /tmp/x; ls | grep a && echo done", "rm,-rf,/tmp/x ; ls| ; |grep,a ; echo,done"},
        {"echo 'a b'", "echo,a b"},
        {"echo \"x$(date)y\"", "echo,x$(date)y{date}"},
        {"cat <(curl -s x)", "cat,<(curl -s x){curl -s x}"},
        {"diff <(a) >(b)", "diff,<(a){a},>(b){b}"},
        {"echo `date` \"`id`\"", "echo,`date`{date},`id`{id}"},
        {"echo $(a $(b) 'c)' \")\")", "echo,$(a $(b) 'c)' \")\"){a $(b) 'c)' \")\"}"},
        {"cmd 2>&1 >/dev/null", "cmd >&1 >/dev/null"},
        {"cmd &>>log", "cmd &>>log"},
        {"x <<<w <<-E <>f >|g <&0", "x <<<w <<-E <>f >|g <&0"},
        {"cat <<EOF\nhello\nEOF", "cat <<EOF ; hello ; EOF"},
        {"echo hi #note", "echo,hi"},
        {"echo a#b", "echo,a#b"},
        {"(cd /tmp && rm x)", "cd,/tmp ; rm,x"},
        {"echo 'open", "echo,open !unbalanced"},
        {"echo $(date", "echo,$(date){date} !unbalanced"},
        {"echo \"open", "echo,open !unbalanced"},
        {"echo )", "echo"},
        {"a \\\nb", "a,b"},
        {"echo \"a\\\"b\\$c\\xd\"", "echo,a\"b$c\\xd"},
        {"echo $'it\\'s' $ ''", "echo,it's,$,"},
        {"| cat", "|cat"},
        {"a |; b", "a| ; |b"},
        {"a |& b", "a| ; |b"},
        {"sleep 1 & rm x", "sleep,1 ; rm,x"},
        {"cmd >", "cmd"},
        {"", ""},
        {"  ;  ; ", ""},
        {"# only a comment", ""},
        // Code points, not grapheme clusters: a combining mark after a space or a quote hides nothing.
        {"rm \xCC\x81 -rf ~", "rm,\xCC\x81,-rf,~"},
        {"echo '\xCC\x81'; rm x", "echo,\xCC\x81 ; rm,x"},
        // A carriage return and line feed end the command together; a lone carriage return is a blank.
        {"a\r\nb", "a ; b"},
        {"a\rb", "a,b"},
        {"echo \\\r\nrm x", "echo,\r ; rm,x"},
        {"echo hi #note\r\nrm x", "echo,hi ; rm,x"},
        // Dollar-single quotes are decoded as the shell decodes them before it runs the word.
        {"$'\\x72m' $'a\\tb' $'\\101\\x42\\u00e9' $'x\\0y'z $'\\q\\x' $'\\cA'", "rm,a\tb,ABé,xz,\\q\\x,\x01"},
        {"echo $\"r\"m $'open", "echo,rm,open !unbalanced"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(describe(lexShellLine(c.line)), c.expected);
    }
}

TEST(ShellLexer, KeepsStartedEmptyWords) {
    const auto result = lexShellLine("echo '' \"\"");
    ASSERT_EQ(result.commands.size(), 1u);
    ASSERT_EQ(result.commands[0].words.size(), 3u);
    EXPECT_TRUE(result.commands[0].words[1].started);
    EXPECT_EQ(result.commands[0].words[1].text, "");
}
