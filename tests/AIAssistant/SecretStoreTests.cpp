/*
 * Puts the in-memory store and the Secret Service store through the same sequence of writes, reads
 * and deletions, then tests what is special to each. The shared sequence is exerciseStore, which
 * takes two stores to show that they are kept apart. Tests on a real keyring run only when an
 * environment variable allows them. The test without a session bus starts this program again with
 * a changed environment and judges it by its exit code.
 */
#include "AIAssistant/SecretServiceStore.h"
#include "AIAssistant/SecretStore.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; runSelf reads it to copy the current environment.
extern char** environ;

using namespace ravlen;

namespace {

// Only the exact value "1" turns the keyring tests on; an unset variable or any other text skips
// them.
bool secretServiceAvailable() {
    const char* flag = std::getenv("RAVLEN_TEST_SECRET_SERVICE");
    return flag != nullptr && std::string(flag) == "1";
}

// Each test process uses its own service name, so parallel runs never see each other's items.
std::string uniqueService(const std::string& label) {
    // The label keeps apart the stores made within one process, and the process id those of
    // different processes.
    return "org.ravlen.test." + label + "." + std::to_string(::getpid());
}

// Runs this test binary again with one test selected and extra environment; returns its exit code.
int runSelf(const std::string& filter, const std::vector<std::string>& extraEnvironment) {
    // The extra entries go in first, and an inherited entry is added only if its name is not among
    // them, so an override does not leave two values for one variable.
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        // The "=" is part of the comparison so that a name matches only as a whole: PATH does not
        // match an entry that begins with "PATHS=". Starting rfind at position 0 limits it to a
        // prefix test.
        if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(),
                         [&](const std::string& extra) { return extra.rfind(name + "=", 0) == 0; })) {
            environment.push_back(text);
        }
    }
    // These pointers refer to the text inside the environment vector, so that vector must stay
    // unchanged until the spawn call is done. The list has to end with a null pointer.
    std::vector<char*> envp;
    for (auto& text : environment) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    // Linux resolves this link to the running executable, so the test does not depend on the
    // working directory or on how the program was started.
    std::string program = "/proc/self/exe";
    std::string filterArgument = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), filterArgument.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns an error number on failure and zero on success. The -1 returned here
    // cannot be mistaken for an exit code, which lies between 0 and 255.
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return -1;
    }
    // A steady clock keeps the 60-second limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // With WNOHANG the call returns 0 while the child is still running, which lets the loop check
    // the deadline every 20 milliseconds. On timeout the child is killed and then waited for, so
    // no zombie is left.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal has no exit code and is reported as -1, so a crash cannot pass for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both stores must start without these two names. The deletions at the end leave nothing behind,
// which matters for a keyring that outlives the test.
void exerciseStore(SecretStore& store, SecretStore& otherStore) {
    const std::string first = "provider-A";
    const std::string second = "provider-B";
    // An absent secret is a successful answer of "none", not an error, and deleting it succeeds
    // too.
    EXPECT_EQ(store.secret(first).value(), std::nullopt);
    EXPECT_FALSE(store.hasSecret(first).value());
    EXPECT_TRUE(store.deleteSecret(first));

    // The accented letter checks that text beyond ASCII comes back unchanged. The second write to
    // the same name must replace the first value.
    ASSERT_TRUE(store.setSecret(ravlen::SecretValue("sk-first-é"), first));
    EXPECT_EQ(store.secret(first).value(), ravlen::SecretValue("sk-first-é"));
    EXPECT_TRUE(store.hasSecret(first).value());
    ASSERT_TRUE(store.setSecret(ravlen::SecretValue("sk-second"), first));
    EXPECT_EQ(store.secret(first).value(), ravlen::SecretValue("sk-second"));

    ASSERT_TRUE(store.setSecret(ravlen::SecretValue("sk-other"), second));
    // Writing under a second name must leave the first alone, and the other store must see
    // neither.
    EXPECT_EQ(store.secret(first).value(), ravlen::SecretValue("sk-second"));
    EXPECT_EQ(store.secret(second).value(), ravlen::SecretValue("sk-other"));
    EXPECT_EQ(otherStore.secret(first).value(), std::nullopt);
    EXPECT_FALSE(otherStore.hasSecret(second).value());

    EXPECT_TRUE(store.deleteSecret(first));
    EXPECT_FALSE(store.hasSecret(first).value());
    EXPECT_EQ(store.secret(first).value(), std::nullopt);
    EXPECT_TRUE(store.hasSecret(second).value());
    EXPECT_TRUE(store.deleteSecret(second));
}

} // namespace

// Printing a secret through the description, a stream or the test framework gives the same fixed
// text, even for an empty value, so the output does not reveal whether a key is set. The text
// itself comes out through reveal.
TEST(SecretValue, NeverShowsItsText) {
    for (const char* text : {"sk-live-123", ""}) {
        const ravlen::SecretValue value{std::string(text)};
        EXPECT_EQ(value.description(), "SecretValue(<redacted>)");
        std::ostringstream stream;
        stream << value;
        EXPECT_EQ(stream.str(), "SecretValue(<redacted>)");
        EXPECT_EQ(::testing::PrintToString(value), "SecretValue(<redacted>)");
        EXPECT_EQ(value.reveal(), text);
        EXPECT_EQ(value.isEmpty(), std::string(text).empty());
    }
    EXPECT_EQ(ravlen::SecretValue("a"), ravlen::SecretValue("a"));
    EXPECT_NE(ravlen::SecretValue("a"), ravlen::SecretValue("b"));
    // The keyring error carries a detail after its prefix, while the invalid-data message is
    // fixed.
    EXPECT_EQ((SecretStoreError{SecretStoreError::Kind::invalidData, {}}).description(),
              "Stored secret is not valid text");
    EXPECT_EQ((SecretStoreError{SecretStoreError::Kind::keyring, "locked"}).description(),
              "Keyring error: locked");
}

TEST(InMemorySecretStore, StoresReplacesAndDeletes) {
    InMemorySecretStore store;
    InMemorySecretStore other;
    exerciseStore(store, other);
}

// Eight threads write 200 names each, 1600 in all, such as "3-17". No name is shared, so a missing
// or wrong value means that concurrent writes disturbed one another.
TEST(InMemorySecretStore, KeepsEveryValueWrittenFromSeveralThreads) {
    InMemorySecretStore store;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&store, thread] {
            for (int index = 0; index < 200; ++index) {
                const std::string name = std::to_string(thread) + "-" + std::to_string(index);
                (void)store.setSecret(ravlen::SecretValue("v" + name), name);
                (void)store.hasSecret(name);
            }
        });
    }
    // All writers must finish before the values are read back, or the check could run ahead of a
    // write.
    for (auto& thread : threads) {
        thread.join();
    }
    for (int thread = 0; thread < 8; ++thread) {
        for (int index = 0; index < 200; ++index) {
            const std::string name = std::to_string(thread) + "-" + std::to_string(index);
            ASSERT_EQ(store.secret(name).value(), ravlen::SecretValue("v" + name));
        }
    }
}

TEST(SecretServiceStore, StoresKeysInTheRealSecretService) {
    if (!secretServiceAvailable()) {
        GTEST_SKIP()
            << "needs the private keyring that scripts/test-services starts (run the tests through it)";
    }
    SecretServiceStore store(uniqueService("a"));
    SecretServiceStore other(uniqueService("b"));
    exerciseStore(store, other);
}

TEST(SecretServiceStore, RefusesAStoredKeyThatIsNotText) {
    if (!secretServiceAvailable()) {
        GTEST_SKIP()
            << "needs the private keyring that scripts/test-services starts (run the tests through it)";
    }
    // This item is written through libsecret directly, so the schema name and both attributes must
    // match those the store searches by. The entry with a null name ends the attribute list.
    static const SecretSchema schema = {"org.ravlen.ProviderKey",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"provider", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    // The type with the leading :: is libsecret's and not the ravlen one. The length of 4 is given
    // explicitly because the data contains a zero byte, and the byte 0xff cannot occur in UTF-8.
    const std::string service = uniqueService("binary");
    ::SecretValue* bytes = secret_value_new("\xff\xfe\x00x", 4, "application/octet-stream");
    GError* error = nullptr;
    ASSERT_TRUE(secret_password_store_binary_sync(&schema, SECRET_COLLECTION_DEFAULT, "test", bytes, nullptr,
                                                  &error, "service", service.c_str(), "provider", "P",
                                                  nullptr));
    secret_value_unref(bytes);
    SecretServiceStore store(service);
    const auto read = store.secret("P");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), (SecretStoreError{SecretStoreError::Kind::invalidData, {}}));
    // Only reading needs valid text: the item still counts as present and can be deleted, so a
    // damaged key can be cleared.
    EXPECT_TRUE(store.hasSecret("P").value());
    EXPECT_TRUE(store.deleteSecret("P"));
}

TEST(SecretServiceStore, FailsClearlyWithoutASecretService) {
    // The bus connection is made once per process, so the check runs in a fresh copy of this
    // program whose session bus address leads nowhere.
    if (std::getenv("RAVLEN_TEST_NO_BUS_CHILD") == nullptr) {
        // The parent only starts the child and expects exit code 0, which the test framework
        // returns when the selected test passes. The variable set for the child makes it skip this
        // branch, which would otherwise start copies without end.
        EXPECT_EQ(runSelf("SecretServiceStore.FailsClearlyWithoutASecretService",
                          {"RAVLEN_TEST_NO_BUS_CHILD=1",
                           "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/ravlen-no-bus"}),
                  0);
        return;
    }
    SecretServiceStore store(uniqueService("none"));
    const auto set = store.setSecret(ravlen::SecretValue("k"), "P");
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().kind, SecretStoreError::Kind::keyring);
    EXPECT_TRUE(set.error().description().starts_with("Keyring error: ")) << set.error().description();
    const auto read = store.secret("P");
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().description().starts_with("Keyring error: "));
    // This checks that the call itself failed, not that it answered "no": an unreachable keyring
    // must not look like a missing key.
    EXPECT_FALSE(store.hasSecret("P"));
    EXPECT_FALSE(store.deleteSecret("P"));
}
