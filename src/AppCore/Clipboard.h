#pragma once
// The general clipboard, with a change count that rises on every change, ours included, so a paste
// confirmed later can tell whether the clipboard moved on meanwhile.

#include <QObject>

#include <cstdint>
#include <string>

namespace ravlen {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual std::int64_t changeCount() const = 0;
};

// The desktop's clipboard through QClipboard.
class SystemClipboard final : public QObject, public Clipboard {
    Q_OBJECT

public:
    explicit SystemClipboard(QObject* parent = nullptr);
    std::string text() const override;
    void setText(const std::string& text) override;
    std::int64_t changeCount() const override { return changeCount_; }

private:
    std::int64_t changeCount_ = 0;
};

} // namespace ravlen
