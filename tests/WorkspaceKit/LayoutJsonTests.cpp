/*
 * Pins the stored JSON form of layout trees and how it is read back. A node is an object keyed by
 * its case, pane or split; a split's payload holds its identifier, axis, shares and child nodes,
 * so reading descends level by level. Reading returns either the tree or an error that carries the
 * path to the node at fault. It judges the form of the JSON, not whether the resulting tree is
 * well formed.
 */
#include "LayoutBuilders.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace ravlen::testing;
using json::Json;

TEST(LayoutJson, LeafIsAOneKeyObjectWithAnUnlabelledPayload) {
    const Json written = leaf(A).toJson();
    EXPECT_EQ(written, Json::parse(R"({"pane": {"_0": ")" + A.raw().text() + R"("}})"));
}

TEST(LayoutJson, SplitCarriesIdAxisFractionsAndChildren) {
    const Json written = split(1, SplitAxis::vertical, {0.25, 0.75}, {leaf(A), leaf(B)}).toJson();
    ASSERT_TRUE(written.contains("split"));
    EXPECT_EQ(written.size(), 1u);
    const Json& payload = written["split"];
    EXPECT_EQ(payload["id"], splitNumbered(1).text());
    EXPECT_EQ(payload["axis"], "vertical");
    EXPECT_EQ(payload["fractions"], Json::parse("[0.25, 0.75]"));
    EXPECT_EQ(payload["children"].size(), 2u);
}

TEST(LayoutJson, RoundTripKeepsExactFractions) {
    // Shares that have no short decimal form must survive text exactly.
    const LayoutNode tree = split(1, SplitAxis::horizontal, {1.0 / 3, 0.1 + 0.2, 1 - 1.0 / 3 - (0.1 + 0.2)},
                                  {leaf(A), V(2, {leaf(B), leaf(C)}), leaf(D)})
                                .normalized();
    // The tree goes through text and not just a Json value, since number formatting is where
    // digits could be lost: 0.1 + 0.2, for one, is not the same double as 0.3.
    const std::string text = json::dump(tree.toJson());
    auto parsed = json::parse(text);
    ASSERT_TRUE(parsed.ok());
    auto read = LayoutNode::fromJson(*parsed);
    ASSERT_TRUE(read.ok()) << read.error().description();
    EXPECT_EQ(*read, tree);
}

TEST(LayoutJson, ANodeMustNameExactlyOneCase) {
    const std::string pane = R"({"_0": ")" + A.raw().text() + R"("})";
    const std::string splitBody = R"({"id": ")" + splitNumbered(1).text() +
                                  R"(", "axis": "horizontal", "fractions": [1], "children": []})";
    struct Case {
        std::string text;
        bool reads;
        bool keyCountError;
    };
    // Only the keys pane and split are counted: an extra note beside pane is ignored, note alone
    // counts as zero, and pane with split as two. The other failures, such as an unknown axis or a
    // missing id, have different causes, so their text is not compared.
    const std::vector<Case> cases{
        {R"({"pane": )" + pane + "}", true, false},
        {R"({"pane": )" + pane + R"(, "note": 1})", true, false},
        {"{}", false, true},
        {R"({"note": 1})", false, true},
        {R"({"pane": )" + pane + R"(, "split": )" + splitBody + "}", false, true},
        {R"({"split": )" + splitBody + "}", true, false},
        {R"({"split": {"id": ")" + splitNumbered(1).text() +
             R"(", "axis": "diagonal", "fractions": [], "children": []}})",
         false, false},
        {R"({"split": {"axis": "vertical", "fractions": [], "children": []}})", false, false},
        {R"({"pane": {"_0": 7}})", false, false},
        {R"([1, 2])", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = LayoutNode::fromJson(Json::parse(c.text));
        EXPECT_EQ(read.ok(), c.reads);
        if (!read.ok() && c.keyCountError) {
            EXPECT_EQ(read.error().description(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(LayoutJson, ErrorsNameWhereInTheTreeTheyArose) {
    const Json tree =
        Json::parse(R"({"split": {"id": ")" + splitNumbered(1).text() +
                    R"(", "axis": "horizontal", "fractions": [0.5, 0.5], "children": [{"pane": {"_0": ")" +
                    A.raw().text() + R"("}}, {}]}})");
    auto read = LayoutNode::fromJson(tree);
    ASSERT_FALSE(read.ok());
    // The second child is the empty object, and the path counts children from zero.
    EXPECT_EQ(read.error().codingPath, "split.children[1]");
}

TEST(LayoutJson, StoredTreesAreReadWithoutChecks) {
    const Json tree =
        Json::parse(R"({"split": {"id": ")" + splitNumbered(1).text() +
                    R"(", "axis": "horizontal", "fractions": [0.2], "children": [{"pane": {"_0": ")" +
                    A.raw().text() + R"("}}]}})");
    auto read = LayoutNode::fromJson(tree);
    ASSERT_TRUE(read.ok());
    // A single child and a share of 0.2 break the tree rules, yet reading neither refuses nor
    // repairs them.
    EXPECT_FALSE(read->isWellFormed());
    EXPECT_EQ(read->fractions(), (std::vector<double>{0.2}));
}

} // namespace
} // namespace ravlen
