#pragma once
// Testing hooks of the kit's safe writes and file locks, to hold one writer while another runs.

// Holds the next safe write (writeFileAtomically, copyToNewFile) once its new file is written,
// before it is flushed and takes its name, until releaseHeldFileWrite: the moment when another
// writer would find the new file beside the old one. Later writes go on.
void holdNextFileWrite();
// Whether the held write has reached its hold (and waits there).
bool fileWriteHeld();
void releaseHeldFileWrite();
// How many tries of a lock found it held by another since the last holdNextFileWrite: a writer
// that waits for the held one has tried at least once.
int fileLockRefusals();
// Puts the real calls back (after releasing a hold that nobody reached).
void endFileWriteHooks();
