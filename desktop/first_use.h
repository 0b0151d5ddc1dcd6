// A window or dialog the user may never open, made when it is first reached
// and then kept, with all its state, for as long as its owner lives.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace desktop {

template<class T> class FirstUse
{
public:
    using Maker = std::function<std::unique_ptr<T>()>;

    FirstUse()
        : m_make([] { return std::make_unique<T>(); })
    { }
    explicit FirstUse(Maker make)
        : m_make(std::move(make))
    { }
    FirstUse(const FirstUse &) = delete;
    FirstUse &operator=(const FirstUse &) = delete;

    // Makes the object on the first call; the same object on every later one.
    T &Get()
    {
        if (!m_object)
            m_object = m_make();
        return *m_object;
    }
    T &operator*() { return Get(); }
    T *operator->() { return &Get(); }

    bool IsCreated() const { return m_object != nullptr; }
    // Destroys the object, if it was made; the next use makes a new one.
    void Reset() { m_object.reset(); }

private:
    Maker m_make;
    std::unique_ptr<T> m_object;
};

} // namespace desktop
