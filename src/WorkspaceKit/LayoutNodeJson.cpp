// The stored form of a layout tree. Reading checks only the JSON shape: a stored tree may have
// mismatched shares or repeated panes, which the tab's repair deals with afterwards.

#include "WorkspaceKit/JsonReading.h"
#include "WorkspaceKit/LayoutNode.h"

namespace ravlen {

using namespace json_reading;

json::Json LayoutNode::toJson() const {
    if (isPane()) {
        return json::Json{{"pane", json::Json{{"_0", ravlen::toJson(pane_)}}}};
    }
    json::Json children = json::Json::array();
    for (const LayoutNode& child : children_) {
        children.push_back(child.toJson());
    }
    json::Json payload{{"id", uuidToJson(id_)},
                       {"axis", std::string(rawValue(axis_))},
                       {"fractions", fractions_},
                       {"children", std::move(children)}};
    return json::Json{{"split", std::move(payload)}};
}

namespace {

Result<LayoutNode, DecodingError> readPane(const json::Json& payload) {
    const json::Json* raw = present(payload, "_0");
    if (!payload.is_object()) {
        return fail(typeMismatch("an object"));
    }
    if (raw == nullptr) {
        return fail(missingKey("_0"));
    }
    auto pane = identifierFromJson<PaneTag>(*raw);
    if (!pane) {
        return fail(pane.error().nestedIn("_0"));
    }
    return LayoutNode::leaf(*pane);
}

Result<LayoutNode, DecodingError> readSplit(const json::Json& payload) {
    if (!payload.is_object()) {
        return fail(typeMismatch("an object"));
    }
    const json::Json* id = present(payload, "id");
    if (id == nullptr) {
        return fail(missingKey("id"));
    }
    auto uuid = uuidFromJson(*id);
    if (!uuid) {
        return fail(uuid.error().nestedIn("id"));
    }
    auto axisWord = requiredText(payload, "axis");
    if (!axisWord) {
        return fail(axisWord.error());
    }
    auto axis = splitAxisFromRawValue(*axisWord);
    if (!axis) {
        return fail(DecodingError{"axis", "Cannot initialize SplitAxis from invalid String value " + *axisWord});
    }

    const json::Json* fractions = present(payload, "fractions");
    if (fractions == nullptr) {
        return fail(missingKey("fractions"));
    }
    if (!fractions->is_array()) {
        return fail(typeMismatch("an array").nestedIn("fractions"));
    }
    std::vector<double> shares;
    for (std::size_t index = 0; index < fractions->size(); ++index) {
        const json::Json& share = (*fractions)[index];
        if (!share.is_number()) {
            return fail(typeMismatch("a number").nestedIn("[" + std::to_string(index) + "]").nestedIn("fractions"));
        }
        shares.push_back(share.get<double>());
    }

    const json::Json* children = present(payload, "children");
    if (children == nullptr) {
        return fail(missingKey("children"));
    }
    if (!children->is_array()) {
        return fail(typeMismatch("an array").nestedIn("children"));
    }
    std::vector<LayoutNode> nodes;
    for (std::size_t index = 0; index < children->size(); ++index) {
        auto child = LayoutNode::fromJson((*children)[index]);
        if (!child) {
            return fail(child.error().nestedIn("[" + std::to_string(index) + "]").nestedIn("children"));
        }
        nodes.push_back(std::move(*child));
    }
    return LayoutNode::makeSplit(*uuid, *axis, std::move(shares), std::move(nodes));
}

} // namespace

Result<LayoutNode, DecodingError> LayoutNode::fromJson(const json::Json& value) {
    auto which = caseKey(value, {"pane", "split"});
    if (!which) {
        return fail(which.error());
    }
    const json::Json& payload = value.at(*which);
    auto node = *which == "pane" ? readPane(payload) : readSplit(payload);
    if (!node) {
        return fail(node.error().nestedIn(*which));
    }
    return node;
}

} // namespace ravlen
