/*
 * Tests get a ready VersionedStore from sampleStore, which joins a path, a version and optional
 * migrations with sampleCodec, so a test passes in just the parts it is about.
 */
#pragma once
// A small stored record and its codec for exercising the generic store.

#include "SessionStore/VersionedStore.h"

#include <string>

namespace ravlen::storetest {

struct Sample {
    std::string title;
    std::int64_t count = 0;
    bool operator==(const Sample&) const = default;
};

inline JsonCodec<Sample> sampleCodec() {
    return {
        [](const Sample& sample) {
            return json::Json{{"title", sample.title}, {"count", sample.count}};
        },
        [](const json::Json& value) -> json::JsonResult<Sample> {
            // Fields are looked up by name and the first failure is passed on as it is, so members
            // the record does not know are ignored.
            auto title = json::textField(value, "title");
            if (!title) {
                return fail(title.error());
            }
            auto count = json::intField(value, "count");
            if (!count) {
                return fail(count.error());
            }
            return Sample{*title, *count};
        },
    };
}

inline VersionedStore<Sample> sampleStore(const std::filesystem::path& path, std::int64_t version = 1,
                                          StoreMigrations migrations = {}) {
    return VersionedStore<Sample>(path, version, std::move(migrations), sampleCodec());
}

} // namespace ravlen::storetest
