#!/usr/bin/python3
"""Storage that does not answer, for the tests of the search: a FUSE file system showing BACKING read-only.

late_storage_fs.py MOUNT BACKING hang SECONDS   every look-up, listing and open sleeps SECONDS first (a server
                                               that is gone, an automount waiting for its time-out)
late_storage_fs.py MOUNT BACKING wake SECONDS   the first call sleeps SECONDS, then every call answers at once
                                               (a share waking up)
late_storage_fs.py MOUNT BACKING stall SECONDS  look-ups answer at once, every listing, open and read sleeps
                                               SECONDS first (a NAS answering from its attribute cache)
Runs in the foreground until killed; a killed daemon fails every call still waiting.
"""
import errno
import os
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class LateStorage(Operations):
    def __init__(self, backing, mode, seconds):
        self.backing = backing
        self.mode = mode
        self.seconds = seconds
        self.woken = threading.Event()
        self.waking = threading.Lock()

    def _wait(self, looking=False):
        if self.mode == "stall":
            if not looking:
                time.sleep(self.seconds)
        elif self.mode == "hang":
            time.sleep(self.seconds)
        elif not self.woken.is_set():
            with self.waking:
                if not self.woken.is_set():
                    time.sleep(self.seconds)
                    self.woken.set()

    def _real(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def getattr(self, path, fh=None):
        self._wait(looking=True)
        try:
            info = os.lstat(self._real(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime", "st_ctime")
        return {key: getattr(info, key) for key in keys}

    def readdir(self, path, fh):
        self._wait()
        return [".", ".."] + os.listdir(self._real(path))

    def readlink(self, path):
        self._wait()
        return os.readlink(self._real(path))

    def open(self, path, flags):
        self._wait()
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return 0

    def read(self, path, size, offset, fh):
        if self.mode == "stall":
            time.sleep(self.seconds)
        with open(self._real(path), "rb") as file:
            file.seek(offset)
            return file.read(size)


def main():
    mount, backing, mode, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    FUSE(LateStorage(backing, mode, seconds), mount, foreground=True, ro=True, nothreads=False)


if __name__ == "__main__":
    main()
