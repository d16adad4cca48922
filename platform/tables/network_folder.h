// Table files in a folder that other computers share (NFS, SMB, or any
// file system in user space that stands for one). Each computer reads such
// a file through its own client cache of pages and of the file's size, and
// the cache lags behind what another computer wrote. A client makes its
// cache agree with the server when a byte-range lock is granted (the
// locks are the server's), not at other moments. The engine therefore:
//  - registers every table and memo file it opens on such a folder;
//  - after every lock granted on one, drops the file's cached pages and
//    asks the server for its size again (locks.cpp), so what is read under
//    a lock, and the count re-read under the append lock, is the server's;
//  - drops the header's page before re-reading the record count without a
//    lock (LASTREC, the end of a scan, a seek to a record past the count);
//  - takes a short read, or a memo block past the size, for damage only
//    after asking the server for the size again.
// On a local file system none of this happens: every process shares one
// page cache, which is always current.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace tables {

// Whether open file `fd` lies on a network or user-space file system.
bool onNetworkFolder(int fd);

// Registers `fd` as a file on a network folder (`network`), or removes it.
void noteNetworkFile(int fd, bool network);
bool isNetworkFile(int fd);

// Drops this computer's cached pages of `fd` that hold any byte of
// [offset, offset + length) (length 0: to the end of the file), so that the
// next read of them goes to the server.
void forgetCachedPages(int fd, off_t offset, off_t length);

// The size of `fd` as the server has it now; -1 when it cannot be asked.
// The client's cached size is brought up to date too.
int64_t serverFileSize(int fd);

// Drops every cached page of `fd` and its cached size: what another
// computer wrote before a lock was granted is read after it.
void catchUpWithServer(int fd);

}  // namespace tables
