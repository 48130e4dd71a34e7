#pragma once

#include <functional>
#include <utility>

namespace Tarvex {
namespace Brask {

// Callable of one argument (a function, a lambda, or an object and its member function).
template <typename R, typename A> class TFunction1
{
public:
    TFunction1() = default;
    template <typename F>
    TFunction1(F f)
        : m_function(std::move(f))
    {
    }
    template <typename O>
    TFunction1(R (O::*method)(A), O *object)
        : m_function([method, object](A a) { return (object->*method)(a); })
    {
    }

    explicit operator bool() const { return static_cast<bool>(m_function); }
    R operator()(A a) const { return m_function(a); }

private:
    std::function<R(A)> m_function;
};

} // namespace Brask
} // namespace Tarvex
