// The browser's fsync, for the game's writes (emcc --js-library). The game
// folder lives in the browser's database, where the page stores it whole,
// gathering the writes of a moment into one store (Module.page.sync). The
// C library's own fsync stored the whole folder for every file written and
// waited for it: the first visit's copy of the data files took 38 stores.
// A file is stored whole or not at all, and leaving the page stores the
// save file at once, as before.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    Module.page.sync();
    return 0;
  },
});
