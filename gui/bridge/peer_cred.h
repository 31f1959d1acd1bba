// Whether the other end of a connected local socket runs as this user (both
// ends of MESSAGE SEND check it: the sender and the receiving toolkit).
#pragma once

#include <sys/socket.h>
#include <unistd.h>

inline bool peer_is_own_user(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == getuid();
}
