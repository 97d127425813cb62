// The Intelligence page over a real model: adding, removing and choosing providers, their fields,
// the providers file rewritten on every edit, and API keys that only ever reach the secret store,
// from a thread of their own: the real Secret Service of the test keyring, a process with none, and
// a store that blocks.

#include "AIAssistant/SecretServiceStore.h"
#include "AppCore/BackgroundCalls.h"
#include "SettingsTestSupport.h"
#include "SettingsWindow/IntelligenceSettings.h"
#include "SettingsWindow/ProviderSection.h"
#include "common/CaseTable.h"
#include "common/WaitUntil.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>

#include <unistd.h>

namespace ravlen {
namespace {

using test::waitUntil;
using testing::fileText;
using testing::intelligencePage;
using testing::SettingsFixture;
using testing::settleEvents;

// Exercises the provider page from button click to stored result, with the key store chosen
// separately for each test. Provider edits go straight into the model and the providers file, so
// those tests settle events and compare at once. Key calls run in the background, so their outcome
// is polled for with a time limit. A test that needs a particular store must put it into the
// environment before opening the page. Searching the written files for the typed key shows that it
// was not saved to disk along with the provider.
const QString storedText = "A key is stored in the keyring";
const QString noKeyText = "No key stored";

// Holds every key until the test lets it through, as a keyring waiting for its unlock prompt does.
class BlockingSecretStore final : public SecretStore {
public:
    // Blocks the calling thread until release(), or for at most 20 seconds, and then stores the
    // secret either way. The limit keeps a failed test from hanging for ever. Waiting gives up the
    // mutex, so waiting() and release() can still be called from the test's thread.
    Status<SecretStoreError> setSecret(const SecretValue& secret, const std::string& name) override {
        std::unique_lock lock(mutex_);
        waiting_ = true;
        // The condition covers both a wake-up without a release and a release that came before
        // this call.
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
        waiting_ = false;
        return inner_.setSecret(secret, name);
    }
    // Lookups and deletions pass straight through, so only storing a key is held up.
    Result<std::optional<SecretValue>, SecretStoreError> secret(const std::string& name) override {
        return inner_.secret(name);
    }
    Status<SecretStoreError> deleteSecret(const std::string& name) override {
        return inner_.deleteSecret(name);
    }
    Result<bool, SecretStoreError> hasSecret(const std::string& name) override {
        return inner_.hasSecret(name);
    }

    // Lets a test wait until the background call has really arrived here before it goes on.
    bool waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            // Changed under the mutex, so the waiting thread cannot miss it between testing the
            // condition and going to sleep. It is never set back, so later calls pass without
            // waiting.
            open_ = true;
        }
        released_.notify_all();
    }

private:
    InMemorySecretStore inner_;
    std::mutex mutex_; // guards waiting_ and open_
    std::condition_variable released_;
    bool waiting_ = false;
    bool open_ = false;
};

struct IntelligencePage : ::testing::Test, SettingsFixture {
    // Background calls must finish before the fixture is destroyed, so that none runs on into the
    // next test.
    void TearDown() override { EXPECT_TRUE(BackgroundCalls::waitForAll(std::chrono::seconds(20))); }

    void openPage() {
        open();
        showPage(intelligencePage);
        page = view->findChild<IntelligenceSettings*>();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(page, nullptr);
    }
    QPushButton* button(const QString& text) const {
        // Searches this page and not the whole window, so a button with the same text on another
        // page cannot match.
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // Expects the new provider at the end of the model's list and returns the section for that id,
    // so the caller gets the provider just added even when others exist.
    ProviderSection* add(const QString& which) {
        const std::size_t before = model->state().providers().size();
        button(which)->click();
        settleEvents();
        EXPECT_EQ(model->state().providers().size(), before + 1);
        return page->section(model->state().providers().back().id);
    }
    static void retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        // Selecting everything lets the first typed character replace the old text. Real key
        // presses are used because setText() would not emit textEdited. Each character is an edit
        // of its own, so the page also sees every partial text on the way.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty string sends no key at all, so the selection has to be deleted
        // explicitly.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        settleEvents();
    }
    std::string providersFile() const { return fileText(environment.locations.providers()); }
    // Every file the application could have written: the data folder and its configuration folder.
    std::vector<std::string> filesHolding(const std::string& text) const {
        std::vector<std::string> holding;
        for (const auto& folder : {data(), home() / ".config" / "Ravlen"}) {
            // The directory iterator throws on a folder that does not exist, and a folder nothing
            // was written to may be missing.
            if (!std::filesystem::exists(folder))
                continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                if (entry.is_regular_file() && fileText(entry.path()).find(text) != std::string::npos)
                    holding.push_back(entry.path().string());
            }
        }
        return holding;
    }
    bool statusReads(ProviderSection* section, const QString& text) const {
        // Polls because the status is updated only after a background call has answered.
        return waitUntil([&] { return section->keyStatus()->text() == text; });
    }

    // Null until openPage() has run; the page belongs to the view.
    IntelligenceSettings* page = nullptr;
};

TEST_F(IntelligencePage, AddingRemovingAndUsingProvidersFollowTheActiveProvider) {
    openPage();
    ASSERT_TRUE(page->sections().empty());
    struct Step {
        const char* name;
        std::function<void(IntelligencePage&)> act;
        int activeIDIndex;            // the stored active id names the provider added at this step; -1 none
        std::vector<bool> useEnabled; // per section, in order
    };
    // Ids stay here after their provider is removed, which lets a later step still name the
    // removed one as the stored active id.
    std::vector<std::string> added; // ids in the order the steps added them
    const auto addStep = [&added](const QString& which) {
        return [&added, which](IntelligencePage& test) { added.push_back(test.add(which)->providerID()); };
    };
    // Each step builds on the one before. Using the second provider stores id 1, and removing it
    // leaves that id stored although nothing matches it. The first section then counts as active
    // and its Use button is disabled. Adding a third provider changes neither, so the buttons read
    // {false, true}. Disabled always marks the provider in effect.
    const Step steps[] = {
        {"the first added becomes active", addStep("Add Anthropic"), 0, {false}},
        {"a second is not active", addStep("Add OpenAI"), 0, {false, true}},
        {"using the second",
         [](IntelligencePage& test) { test.page->sections()[1]->useButton()->click(); },
         1,
         {true, false}},
        {"removing the active one keeps its id; the first left is effective",
         [](IntelligencePage& test) { test.page->sections()[1]->removeButton()->click(); },
         1,
         {false}},
        {"one added now does not take the id", addStep("Add Local / OpenAI-compatible"), 1, {false, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*this);
        settleEvents();
        EXPECT_EQ(model->state().settings().assistantActiveProviderID,
                  step.activeIDIndex < 0 ? std::nullopt
                                         : std::optional(added.at(std::size_t(step.activeIDIndex))));
        const auto sections = page->sections();
        // Must stop on a mismatch, since the loop indexes both lists by the same number.
        ASSERT_EQ(sections.size(), step.useEnabled.size());
        for (std::size_t index = 0; index < sections.size(); ++index) {
            EXPECT_EQ(sections[index]->useButton()->isEnabled(), step.useEnabled[index]) << index;
            // Sections have to stay in the model's order, which the by-position checks in this
            // file rely on.
            EXPECT_EQ(sections[index]->providerID(), model->state().providers()[index].id);
        }
    }
    // With no active id stored, the first provider counts as active.
    AppSettings settings = model->state().settings();
    settings.assistantActiveProviderID.reset();
    model->state().setSettings(settings);
    settleEvents();
    EXPECT_FALSE(page->sections()[0]->useButton()->isEnabled());
    EXPECT_TRUE(page->sections()[1]->useButton()->isEnabled());
}

TEST_F(IntelligencePage, EveryProviderEditRewritesTheProvidersFile) {
    openPage();
    ProviderSection* section = add("Add Anthropic");
    // Copied out because the id is still needed after the section has been removed.
    const std::string id = section->providerID();
    EXPECT_NE(providersFile().find(id), std::string::npos) << "adding saves";
    // Upper-casing changes nothing, so the id holds no lower-case letters.
    EXPECT_EQ(id, QString::fromStdString(id).toUpper().toStdString());

    struct Case {
        const char* name;
        std::function<void(ProviderSection*)> act;
        std::function<bool(const AIProviderConfig&)> stored;
        const char* inFile;
    };
    // The cases run in order on one section, and each starts from what the last one left. Every
    // case checks the model and the file separately, so an edit that reaches only one of them
    // fails.
    const Case cases[] = {
        {"label, keystroke by keystroke", [](ProviderSection* s) { QTest::keyClicks(s->labelField(), "X"); },
         [](const AIProviderConfig& p) { return p.label == "AnthropicX"; }, "AnthropicX"},
        {"model typed", [](ProviderSection* s) { retype(s->modelField(), "my-model"); },
         [](const AIProviderConfig& p) { return p.model == "my-model"; }, "my-model"},
        {"suggested model chosen",
         [](ProviderSection* s) {
             // The model is still "my-model" from the case before, so Home, which jumps to the
             // first entry, is a real change of selection.
             s->suggestedModels()->setFocus();
             QTest::keyClick(s->suggestedModels(), Qt::Key_Home);
         },
         [](const AIProviderConfig& p) {
             return p.model == AIProviderKinds::suggestedModels(p.kind).front();
         },
         "claude-"},
        {"base URL with a scheme",
         [](ProviderSection* s) { retype(s->baseURLField(), "http://127.0.0.1:9/v1"); },
         [](const AIProviderConfig& p) {
             // Both sides go through Url, so the check does not depend on how the text is
             // normalised.
             return p.baseURL.text() == Url::parse("http://127.0.0.1:9/v1")->text();
         },
         "127.0.0.1:9"},
    };
    test::forEachCase(cases, [&](const Case& item) {
        item.act(section);
        settleEvents();
        ASSERT_EQ(model->state().providers().size(), 1u);
        EXPECT_TRUE(item.stored(model->state().providers()[0]));
        EXPECT_NE(providersFile().find(item.inFile), std::string::npos) << providersFile();
    });

    section->removeButton()->click();
    settleEvents();
    EXPECT_EQ(providersFile().find(id), std::string::npos) << "removing saves";
    EXPECT_EQ(page->section(id), nullptr);
}

TEST_F(IntelligencePage, ABaseURLIsStoredOnlyWithASchemeAndTheFieldKeepsWhatIsTyped) {
    openPage();
    ProviderSection* section = add("Add Local / OpenAI-compatible");
    // Kept to show that rejected text leaves the earlier address in place and does not clear it.
    const Url before = model->state().providers()[0].baseURL;
    retype(section->baseURLField(), "");
    retype(section->baseURLField(), "no scheme here");
    EXPECT_EQ(model->state().providers()[0].baseURL, before);
    // Editing the label makes the page take in a model change while the address field holds
    // unsaved text, which is when the stored address could overwrite it.
    QTest::keyClicks(section->labelField(), "!");
    settleEvents();
    EXPECT_EQ(section->baseURLField()->text(), "no scheme here") << "another edit leaves the typing alone";

    retype(section->baseURLField(), "https://models.example.test/v1");
    EXPECT_EQ(model->state().providers()[0].baseURL, *Url::parse("https://models.example.test/v1"));
    EXPECT_EQ(section->baseURLField()->text(), "https://models.example.test/v1");
}

TEST_F(IntelligencePage, HeadersPickersAndKeyFieldsFollowTheKind) {
    openPage();
    ProviderSection* anthropic = add("Add Anthropic");
    ProviderSection* openAI = add("Add OpenAI");
    ProviderSection* local = add("Add Local / OpenAI-compatible");
    EXPECT_EQ(anthropic->title(), "Anthropic");
    retype(anthropic->labelField(), "");
    EXPECT_EQ(anthropic->title(), "Anthropic") << "an empty label shows the kind's name";
    retype(anthropic->labelField(), "R&D");
    // A single ampersand in such a title would be taken as a keyboard mnemonic and vanish, so it
    // is doubled.
    EXPECT_EQ(anthropic->title(), "R&&D") << "shown as one ampersand";
    EXPECT_EQ(local->title(), "OpenAI-compatible (local)");

    EXPECT_EQ(openAI->suggestedModels(), nullptr);
    EXPECT_EQ(local->suggestedModels(), nullptr);
    QComboBox* picker = anthropic->suggestedModels();
    ASSERT_NE(picker, nullptr);
    // Only the suggestions are listed while the model is one of them. A model typed by hand is
    // added as a fifth entry at index 4 and selected, so the picker can show it. When the model is
    // empty, the same place shows a dash.
    EXPECT_EQ(picker->count(), 4);
    retype(anthropic->modelField(), "hand-typed");
    EXPECT_EQ(picker->count(), 5);
    EXPECT_EQ(picker->itemText(4), "hand-typed");
    EXPECT_EQ(picker->currentIndex(), 4);
    retype(anthropic->modelField(), "");
    EXPECT_EQ(picker->itemText(4), QString(QChar(0x2014)));

    EXPECT_EQ(anthropic->keyFieldLabel()->text(), "API key");
    EXPECT_EQ(local->keyFieldLabel()->text(), "API key (optional for local servers)");
    EXPECT_EQ(anthropic->keyField()->echoMode(), QLineEdit::Password);
    // Any text at all enables saving, blanks included, because a key is stored exactly as typed.
    // The final empty draft checks that the button is disabled again.
    const std::pair<QString, bool> drafts[] = {{"", false}, {"   ", true}, {"k", true}, {"", false}};
    for (const auto& [draft, enabled] : drafts) {
        retype(anthropic->keyField(), draft);
        EXPECT_EQ(anthropic->saveKeyButton()->isEnabled(), enabled) << '"' << draft.toStdString() << '"';
    }
    QTest::keyClicks(anthropic->keyField(), "typed");
    QTest::keyClick(anthropic->keyField(), Qt::Key_Return);
    settleEvents();
    // Pressing Save Key empties the field, so text that is still there shows that Return did not
    // save.
    EXPECT_EQ(anthropic->keyField()->text(), "typed") << "Return stores nothing";
}

TEST_F(IntelligencePage, SaveKeyStoresTheExactTextInTheRealSecretServiceAndRemoveDeletesIt) {
    if (std::getenv("RAVLEN_TEST_SECRET_SERVICE") == nullptr)
        GTEST_SKIP() << "needs the private keyring that scripts/test-services starts";
    // The process id keeps runs at the same time from seeing each other's entries.
    const std::string service = "org.ravlen.test.settings." + std::to_string(::getpid());
    environment.secrets = std::make_shared<SecretServiceStore>(service);
    openPage();
    ProviderSection* section = add("Add OpenAI");
    const std::string id = section->providerID();
    EXPECT_EQ(section->keyStatus()->text(), noKeyText);

    // The blanks at both ends would reveal trimming, and the accented letter a wrong text
    // encoding.
    const std::string key = "  sk-settings-test \u00e9 ";
    // Typed as a keyboard would send it, the accented letter as the text of its key press.
    for (const QChar character : QString::fromStdString(key)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(section->keyField(), &press);
    }
    ASSERT_EQ(section->keyField()->text(), QString::fromStdString(key));
    section->saveKeyButton()->click();
    // Checked before waiting for the store, so the field must be cleared at the click and not when
    // the answer comes.
    EXPECT_EQ(section->keyField()->text(), "") << "the draft goes when Save Key is pressed";
    EXPECT_FALSE(section->saveKeyButton()->isEnabled());
    ASSERT_TRUE(statusReads(section, storedText));
    EXPECT_EQ(page->note(), "");
    // A separate store object on the same service shows that the key reached the keyring and is
    // not just held in the first object.
    SecretServiceStore reader(service);
    EXPECT_EQ(reader.secret(id).value(), SecretValue(key));
    EXPECT_TRUE(filesHolding("sk-settings-test").empty());

    // Shown again, the page asks the keyring afresh.
    section->showKeyStored(false);
    showPage(0);
    showPage(intelligencePage);
    EXPECT_TRUE(statusReads(section, storedText));

    section->removeButton()->click();
    // Deletion runs in the background. A failed lookup counts as not yet deleted, so an error
    // cannot pass for success.
    EXPECT_TRUE(waitUntil([&] { return reader.hasSecret(id) && !*reader.hasSecret(id); }));
    EXPECT_EQ(page->section(id), nullptr);
    EXPECT_TRUE(filesHolding("sk-settings-test").empty());
}

// Run by its own test with the session bus address leading nowhere; skipped anywhere else.
TEST_F(IntelligencePage, WithoutASecretServiceTheKeyIsRefusedAndForgotten) {
    if (std::getenv("RAVLEN_TEST_NO_SECRET_SERVICE") == nullptr)
        GTEST_SKIP() << "runs as SettingsWindow.IntelligenceWithoutASecretService";
    environment.secrets = std::make_shared<SecretServiceStore>("org.ravlen.test.settings.none");
    openPage();
    ProviderSection* section = add("Add Anthropic");
    QTest::keyClicks(section->keyField(), "sk-never-stored");
    section->saveKeyButton()->click();
    EXPECT_EQ(section->keyField()->text(), "");
    // Waits for the page's own constant; the next line then pins its wording. The draft is already
    // gone by this time, so a refused key has to be typed again.
    ASSERT_TRUE(waitUntil([&] { return page->note() == IntelligenceSettings::refusalNote(); }));
    EXPECT_EQ(page->note(), "The keyring refused to store the key.");
    EXPECT_TRUE(statusReads(section, noKeyText));
    EXPECT_TRUE(filesHolding("sk-never-stored").empty());
}

TEST_F(IntelligencePage, AKeyringThatBlocksLeavesThePageUsable) {
    auto blocking = std::make_shared<BlockingSecretStore>();
    environment.secrets = blocking;
    openPage();
    ProviderSection* first = add("Add Anthropic");
    ProviderSection* second = add("Add OpenAI");
    QTest::keyClicks(first->keyField(), "sk-held");
    first->saveKeyButton()->click();
    // Without this wait the edits below might run before the store is called, and the test would
    // prove nothing about a blocked keyring.
    ASSERT_TRUE(waitUntil([&] { return blocking->waiting(); }));

    // While the keyring holds the call, the page still takes edits and choices.
    QTest::keyClicks(second->labelField(), "2");
    second->useButton()->click();
    settleEvents();
    EXPECT_EQ(model->state().providers()[1].label, "OpenAI2");
    EXPECT_NE(providersFile().find("OpenAI2"), std::string::npos);
    EXPECT_EQ(model->state().settings().assistantActiveProviderID, second->providerID());
    // The status may not claim success while the call is still held.
    EXPECT_EQ(first->keyStatus()->text(), noKeyText);

    blocking->release();
    EXPECT_TRUE(statusReads(first, storedText));
    // The answer must reach only the section whose key was saved.
    EXPECT_EQ(second->keyStatus()->text(), noKeyText);
    EXPECT_EQ(page->note(), "");
}

TEST_F(IntelligencePage, AKeyStoredAfterItsProviderWasRemovedIsDeletedToo) {
    auto blocking = std::make_shared<BlockingSecretStore>();
    environment.secrets = blocking;
    openPage();
    ProviderSection* section = add("Add Anthropic");
    const std::string id = section->providerID();
    QTest::keyClicks(section->keyField(), "sk-late");
    section->saveKeyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return blocking->waiting(); }));
    // Removes the provider while its key is still on the way, so a deletion made at this moment
    // would find nothing to delete. The key arrives only after release().
    section->removeButton()->click();
    settleEvents();
    EXPECT_TRUE(model->state().providers().empty());

    blocking->release();
    ASSERT_TRUE(BackgroundCalls::waitForAll(std::chrono::seconds(20)));
    // Storing and deleting are separate background calls, and the second may start only once the
    // first one's result has been handled here. Each round therefore settles events first, then
    // checks with a zero timeout that no call is running and that the key is gone.
    EXPECT_TRUE(waitUntil([&] {
        settleEvents();
        return BackgroundCalls::waitForAll(std::chrono::milliseconds(0)) && !blocking->hasSecret(id).value();
    }));
}

} // namespace
} // namespace ravlen
