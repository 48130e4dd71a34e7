#pragma once

#include <functional>

// The place of one module object of the main window: made when a page call first needs it and
// kept until the window goes. The slot refers to the window's own member, so the window and its
// page calls see the same object.
template <class T> class ModuleSlot
{
public:
    using Create = std::function<void()>;

    // 'create' makes the object and stores it in 'object'.
    ModuleSlot(T *&object, Create create)
        : m_object(object)
        , m_create(std::move(create))
    {
    }
    ModuleSlot(const ModuleSlot &) = delete;
    ModuleSlot &operator=(const ModuleSlot &) = delete;

    // The object, made first when it is missing.
    T *Get()
    {
        if (!m_object)
            m_create();
        return m_object;
    }
    // The object when it exists already, else null: for calls that only reach a live module.
    T *Find() const { return m_object; }

private:
    T *&m_object;
    Create m_create;
};
