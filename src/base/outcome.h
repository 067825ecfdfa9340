#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// Why a step failed, in the status line's words: what failed and, where it is known, why
// ("can't delete \"c:\\flasher\": no trash on that drive!").
struct Failure {
    QString reason;
};

// "what: why!", or "what!" when the cause is not known.
inline Failure StepFailed(const QString& what, const QString& why = QString())
{
    return {why.isEmpty() ? what + u'!' : what + QStringLiteral(": ") + why + u'!'};
}

// A value, or the failure that kept it from being had.
template <typename T = void>
class [[nodiscard]] Outcome {
public:
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(Failure failure) : m_reason(std::move(failure.reason)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; only while ok.
    const T& value() const
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // Empty while ok.
    const QString& reason() const { return m_reason; }
    Failure failure() const { return {m_reason}; }

private:
    std::optional<T> m_value;
    QString m_reason;
};

// Done, or why not.
template <>
class [[nodiscard]] Outcome<void> {
public:
    Outcome() = default;
    Outcome(Failure failure) : m_failed(true), m_reason(std::move(failure.reason)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Empty while ok.
    const QString& reason() const { return m_reason; }
    Failure failure() const { return {m_reason}; }

private:
    bool m_failed = false;
    QString m_reason;
};
