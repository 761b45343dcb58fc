#pragma once
// A file descriptor owned by one object: closed when it goes, handed on by a move.

#include <unistd.h>

#include <utility>

class FdOuvert
{
public:
    FdOuvert() = default;
    explicit FdOuvert(int fd)
        : m_fd(fd)
    {}
    ~FdOuvert()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdOuvert(FdOuvert &&autre) noexcept
        : m_fd(std::exchange(autre.m_fd, -1))
    {}
    FdOuvert &operator=(FdOuvert &&autre) noexcept
    {
        if (this != &autre) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(autre.m_fd, -1);
        }
        return *this;
    }
    FdOuvert(const FdOuvert &) = delete;
    FdOuvert &operator=(const FdOuvert &) = delete;

    int fd() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
