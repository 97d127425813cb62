#pragma once
// Secret text that can be handed around but never printed: every text form shows a placeholder.

#include <ostream>
#include <string>
#include <string_view>

namespace ravlen {

class SecretValue {
public:
    SecretValue() = default;
    explicit SecretValue(std::string value) : storage_(std::move(value)) {}
    SecretValue(const SecretValue&) = default;
    SecretValue(SecretValue&&) noexcept = default;
    SecretValue& operator=(const SecretValue&) = default;
    SecretValue& operator=(SecretValue&&) noexcept = default;
    ~SecretValue();

    const std::string& reveal() const { return storage_; }
    bool isEmpty() const { return storage_.empty(); }

    // The only text forms; the value never appears in them.
    static constexpr std::string_view placeholder = "SecretValue(<redacted>)";
    std::string description() const { return std::string(placeholder); }

    bool operator==(const SecretValue&) const = default;

    // Streams (and through them test output and debug dumps) show the placeholder only.
    friend std::ostream& operator<<(std::ostream& out, const SecretValue&) { return out << placeholder; }

private:
    std::string storage_;
};

} // namespace ravlen
