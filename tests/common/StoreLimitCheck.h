#pragma once
// A store's writes against its reader's bound: a value whose file comes to exactly the bound is written
// and read back; one a byte over it is refused with a reason, and the file keeps the bytes it had. The
// value is made from one long text, so the size is exact and quick to reach.

#include "SessionStore/Envelope.h"
#include "SessionStore/VersionedStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace ravlen::test {

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `withText` makes a value holding the text once; plain letters add one byte to the file each. The
// store first holds a small value; with `fillToTheBound` it then holds one whose file is exactly the
// bound, which must still be written and read back (a check that costs an 8 MiB write and read).
template <class T>
void expectWritesStopAtTheReadBound(const VersionedStore<T>& store,
                                    const std::function<T(const std::string&)>& withText,
                                    bool fillToTheBound = false) {
    const std::size_t bound = envelope::maximumFileBytes;
    const std::size_t empty =
        envelope::serialise(store.codec.encode(withText("")), store.currentVersion).size();
    ASSERT_LT(empty, bound);

    const T before = withText(fillToTheBound ? std::string(bound - empty, 'a') : std::string("small"));
    const auto written = store.save(before);
    ASSERT_TRUE(written) << written.error().description();
    const std::string kept = fileBytes(store.path);
    if (fillToTheBound)
        EXPECT_EQ(kept.size(), bound);

    const auto refused = store.save(withText(std::string(bound - empty + 1, 'a')));
    ASSERT_FALSE(refused) << "a file the reader refuses was written";
    EXPECT_EQ(refused.error().kind, StoreFailure::Kind::tooLargeToWrite);
    const std::string reason = refused.error().description();
    EXPECT_NE(reason.find("too large to be read back"), std::string::npos) << reason;
    EXPECT_NE(
        reason.find(store.path.filename().string() + " would be " + std::to_string(bound + 1) + " bytes"),
        std::string::npos)
        << reason;
    EXPECT_TRUE(fileBytes(store.path) == kept) << "the file did not keep its bytes";

    const auto read = store.load();
    ASSERT_TRUE(read.value().has_value()) << "the file kept is not read back";
    EXPECT_TRUE(*read.value() == before);
}

} // namespace ravlen::test
