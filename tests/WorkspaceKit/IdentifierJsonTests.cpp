/*
 * Checks how typed identifiers travel through JSON: toJson writes one as an upper-case UUID
 * string, and identifierFromJson returns a result whose ok() must be tested before it is
 * dereferenced.
 */
#include "WorkspaceKit/IdentifierJson.h"

#include <gtest/gtest.h>

#include <functional>

namespace ravlen {
namespace {

TEST(Identifiers, JsonRoundTripKeepsValueAndHash) {
    const PaneID pane = PaneID::random();
    const json::Json written = toJson(pane);
    ASSERT_TRUE(written.is_string());
    auto read = identifierFromJson<PaneTag>(written);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, pane);
    EXPECT_EQ(std::hash<PaneID>{}(*read), std::hash<PaneID>{}(pane));
    // The hash is that of the bare Uuid, so the tag adds nothing to it.
    EXPECT_EQ(std::hash<PaneID>{}(pane), std::hash<Uuid>{}(pane.raw()));
}

TEST(Identifiers, LowerCaseReadsAndWritesBackUpperCase) {
    auto read = identifierFromJson<TabTag>(json::Json("3f2a91c0-1b2c-4d5e-8f90-a1b2c3d4e5f6"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(toJson(*read), json::Json("3F2A91C0-1B2C-4D5E-8F90-A1B2C3D4E5F6"));
}

TEST(Identifiers, ValuesThatAreNotUuidStringsFailToRead) {
    // The fourth value ends in G, which is not a hexadecimal digit; the fifth is refused for its
    // braces alone.
    const std::vector<json::Json> cases{
        json::Json(42),
        json::Json::object(),
        json::Json(""),
        json::Json("3F2A91C0-1B2C-4D5E-8F90-A1B2C3D4E5FG"),
        json::Json("{3F2A91C0-1B2C-4D5E-8F90-A1B2C3D4E5F6}"),
        json::Json(nullptr),
    };
    for (const json::Json& value : cases) {
        SCOPED_TRACE(value.dump());
        EXPECT_FALSE(identifierFromJson<WindowTag>(value).ok());
    }
}

} // namespace
} // namespace ravlen
