// The stored form of a layout tree. Reading checks only the JSON shape: a stored tree may have
// mismatched shares or repeated panes, which the tab's repair deals with afterwards.

#include "WorkspaceKit/IdentifierJson.h"
#include "WorkspaceKit/JsonReading.h"
#include "WorkspaceKit/LayoutNode.h"

namespace ravlen {

using namespace json_reading;

// Recurses through the children, so the JSON nests as deeply as the tree. Shares are written as
// held, without comparing their number with that of the children: a mismatched split keeps its
// mismatch on the way out.
json::Json LayoutNode::toJson() const {
    if (isPane()) {
        return json::Json{{"pane", json::Json{{"_0", ravlen::toJson(pane_)}}}};
    }
    json::Json children = json::Json::array();
    for (const LayoutNode& child : children_) {
        children.push_back(child.toJson());
    }
    json::Json payload{{"id", uuidToJson(id_)},
                       {"axis", std::string(caseText(axis_))},
                       {"fractions", fractions_},
                       {"children", std::move(children)}};
    return json::Json{{"split", std::move(payload)}};
}

namespace {

Result<LayoutNode, DecodingError> readPane(const json::Json& payload) {
    PaneID pane;
    FieldReader fields(payload);
    fields.required("_0", identifierFromJson<PaneTag>, pane);
    return fields.finish(LayoutNode::leaf(pane));
}

Result<SplitAxis, DecodingError> axisWord(const json::Json& value) {
    auto word = text(value);
    if (!word) {
        return fail(word.error());
    }
    if (auto axis = caseFromText<SplitAxis>(*word)) {
        return *axis;
    }
    return fail(DecodingError{"", "Cannot initialize SplitAxis from invalid String value " + *word});
}

// Reads one split and, through fromJson as the element reader of "children", the whole subtree
// below it.
Result<LayoutNode, DecodingError> readSplit(const json::Json& payload) {
    Uuid id;
    SplitAxis axis = SplitAxis::horizontal;
    std::vector<double> fractions;
    std::vector<LayoutNode> children;
    FieldReader fields(payload);
    fields.required("id", uuidFromJson, id)
        .required("axis", axisWord, axis)
        .required("fractions", listOf(number), fractions)
        .required("children", listOf(LayoutNode::fromJson), children);
    // The result is checked before the split is built, so the locals are moved into a node only
    // once the four fields have been read. The share and child counts are not compared here.
    if (auto failed = fields.finish(Ok{}); !failed) {
        return fail(failed.error());
    }
    return LayoutNode::makeSplit(id, axis, std::move(fractions), std::move(children));
}

} // namespace

Result<LayoutNode, DecodingError> LayoutNode::fromJson(const json::Json& value) {
    auto which = caseKey(value, {"pane", "split"});
    if (!which) {
        return fail(which.error());
    }
    const json::Json& payload = value.at(*which);
    // Only two case names are asked for, so a key other than "pane" means a split. A failure below
    // is wrapped with that key as it passes up, once per nested level.
    auto node = *which == "pane" ? readPane(payload) : readSplit(payload);
    if (!node) {
        return fail(node.error().nestedIn(*which));
    }
    return node;
}

} // namespace ravlen
