#pragma once
// A real window on the offscreen platform with the hosts panel beside it, and the saved hosts read back
// from the hosts file.

#include "Panels/Hosts/HostRow.h"
#include "Panels/Hosts/HostsPanelView.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/WindowedList.h"
#include "Views/WindowTestSupport.h"

#include <QLabel>

namespace ravlen::testing {

inline SSHHostProfile savedHost(std::string label, std::string address,
                                std::optional<std::string> group = {}) {
    SSHHostProfile profile;
    profile.id = Uuid::random();
    profile.label = std::move(label);
    profile.host = std::move(address);
    profile.group = std::move(group);
    return profile;
}

struct HostsPanelFixture {
    // `config` becomes ~/.ssh/config of the model's home folder before the model reads it; the
    // fixture waits for that read, which runs on another thread.
    explicit HostsPanelFixture(const std::string& config = {}) {
        if (!config.empty())
            window.writeFile(window.home() / ".ssh" / "config", config);
        window.makeModel();
        EXPECT_TRUE(waitUntil([this] { return window.model->state().hasReadSSHConfig(); }));
        state = &window.open();
    }

    std::vector<SSHHostProfile> storedHosts() const {
        return window.model->state().hostStore().load().value().value_or(std::vector<SSHHostProfile>{});
    }

    static std::vector<std::string> headingTexts(const HostsPanelView& panel) {
        std::vector<std::string> texts;
        for (const QLabel* heading : panel.headings())
            texts.push_back(heading->text().toStdString());
        return texts;
    }

    static std::vector<std::string> rowLabels(const HostsPanelView& panel) {
        std::vector<std::string> labels;
        for (const HostRow* row : panel.rows())
            labels.push_back(row->labelLabel()->fullText().toStdString());
        return labels;
    }

    // Among the rows in view.
    static HostRow* rowLabelled(const HostsPanelView& panel, const std::string& label) {
        for (HostRow* row : panel.rows())
            if (row->host().label == label)
                return row;
        return nullptr;
    }
    static HostRow* rowOf(const HostsPanelView& panel, const Uuid& id) {
        for (HostRow* row : panel.rows())
            if (row->host().id == id)
                return row;
        return nullptr;
    }

    WindowFixture window;
    WindowState* state = nullptr;
};

} // namespace ravlen::testing
