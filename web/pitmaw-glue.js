// Runs inside the game's module before it starts (linked with --pre-js): the save folder on the
// browser's database, and the copy of it back there after every save.
//
// The save folder is an IDBFS mount: files live in memory while the game runs, and reach
// IndexedDB only when FS.syncfs(false) copies them, which the game asks for after every commit
// of its save store (Module.pitmawFlushSaves) and the page asks for when it is hidden or closed.
// A copy reads every changed file at once and writes them in one database transaction, so the
// database always holds the files as they were between two commits.
Module.preRun = Module.preRun || [];
Module.preRun.push(function mountSaves() {
  var dir = Module.pitmawSaveDir || '/save';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('pitmaw-saves');
  FS.syncfs(true, function(err) {
    if (err) {
      console.warn('Saves: the browser database could not be read (' + err + '); the game starts ' +
                   'without saved progress and keeps new progress for this visit only');
      Module.pitmawSavesBroken = true;
    }
    removeRunDependency('pitmaw-saves');
  });
});

var pitmawSaveCopy = {running: false, again: false, copies: 0};

Module.pitmawFlushSaves = function() {
  if (Module.pitmawSavesBroken) return;
  if (pitmawSaveCopy.running) {
    // One copy at a time; the one after it takes every change made meanwhile.
    pitmawSaveCopy.again = true;
    return;
  }
  pitmawSaveCopy.running = true;
  FS.syncfs(false, function(err) {
    pitmawSaveCopy.running = false;
    if (err) console.warn('Saves: the browser database could not be written (' + err + '); trying again at the next save');
    else pitmawSaveCopy.copies++;
    if (pitmawSaveCopy.again) {
      pitmawSaveCopy.again = false;
      Module.pitmawFlushSaves();
    }
  });
};

// True when every save made so far is in the database.
Module.pitmawSavesSettled = function() {
  return !pitmawSaveCopy.running && !pitmawSaveCopy.again;
};
Module.pitmawSaveCopies = function() { return pitmawSaveCopy.copies; };
