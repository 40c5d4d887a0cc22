// The lesson's keyboard in a web page: the C library's read of standard
// input, answered by the page. Each read waits (Asyncify unwinds the
// WebAssembly stack and resumes it later) until the page hands over one byte
// through Module.readByte(), a function returning a Promise of a byte, or of
// null at the end of input.
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$Asyncify'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      return 8; // EBADF: the lesson reads nothing but its keys.
    }
    if (!Module['endWatched']) {
      // Once main has paused, its return no longer reaches the runtime's
      // own exit: it is handed to this promise when main really ends. Exit
      // then as a program does: the globals are destroyed, the output is
      // flushed and Module.onExit() hears the status.
      Module['endWatched'] = true;
      Asyncify.whenDone().then(function (status) {
        try {
          exit(status);
        } catch (thrown) {
          if (!(thrown instanceof ExitStatus)) {
            throw thrown;
          }
        }
      });
    }
    return Asyncify.handleSleep(function (wakeUp) {
      Module['readByte']().then(function (byte) {
        var count = 0;
        // The C library may pass a first buffer of length zero and its own
        // buffer second: the byte goes into the first one that has room.
        for (var i = 0; byte !== null && i < iovcnt; i++) {
          var start = HEAPU32[(iov + i * 8) >> 2];
          var length = HEAPU32[(iov + i * 8 + 4) >> 2];
          if (length > 0) {
            HEAPU8[start] = byte;
            count = 1;
            break;
          }
        }
        HEAPU32[pnum >> 2] = count;
        wakeUp(0);
      });
    });
  },
});
