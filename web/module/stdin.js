// The lesson's keyboard outside a console: the C library's read of standard
// input, answered with the bytes that the page (or a test runner) hands over
// through Module.pressKeys(bytes) and, at the end of input, Module.endOfInput().
// Each read that finds no byte waits for one: Asyncify unwinds the
// WebAssembly stack and resumes it when the byte comes. Module.onWait(n), if
// given, hears that the program waits in its n-th read, and
// Module.onMainReturn(status, reads) that main has returned after so many
// reads, while the globals still stand.
mergeInto(LibraryManager.library, {
  $Keyboard: {
    pending: [],
    ended: false,
    // The read that waits, if one does: it takes a byte, or null at the end.
    waiting: null,
    // How many reads the program has made: the number of the pause it is at.
    reads: 0,
    handOver: function () {
      if (Keyboard.waiting !== null && (Keyboard.pending.length > 0 || Keyboard.ended)) {
        var take = Keyboard.waiting;
        Keyboard.waiting = null;
        take(Keyboard.pending.length > 0 ? Keyboard.pending.shift() : null);
      }
    },
  },
  $Keyboard__postset:
    "Module['pressKeys'] = function (bytes) {" +
    '  for (var i = 0; i < bytes.length; i++) Keyboard.pending.push(bytes[i]);' +
    '  Keyboard.handOver();' +
    '};' +
    "Module['endOfInput'] = function () {" +
    '  Keyboard.ended = true;' +
    '  Keyboard.handOver();' +
    '};',

  fd_read__deps: ['$Asyncify', '$Keyboard'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      return 8; // EBADF: the lesson reads nothing but its keys.
    }
    if (!Keyboard.endWatched) {
      // Once main has paused, its return no longer reaches the runtime's
      // own exit: it is handed to this promise when main really ends. Exit
      // then as a program does: the globals are destroyed, the output is
      // flushed and Module.onExit() hears the status.
      Keyboard.endWatched = true;
      Asyncify.whenDone().then(function (status) {
        if (Module['onMainReturn']) {
          Module['onMainReturn'](status, Keyboard.reads);
        }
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
      Keyboard.waiting = function (byte) {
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
      };
      Keyboard.reads++;
      Keyboard.handOver();
      // No key was typed ahead: the program now waits, and the page may say so.
      if (Keyboard.waiting !== null && Module['onWait']) {
        Module['onWait'](Keyboard.reads);
      }
    });
  },
});
