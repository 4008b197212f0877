/*
 * Holds the plain set of stream operations and the current table that loaders read through, which
 * starts as a copy of it.
 */
#include "kit/StreamOps.h"

#include "kit/PlainFile.h"

namespace {

const StreamOps plainSet = {
    openPlainFile,     closePlainFile,     tellPlainFile,     seekPlainFile,
    readPlainFile,     plainFileAtEnd,     plainFileIdle,     changePlainDirectory,
    getPlainDirectory, findFirstPlainFile, findNextPlainFile, findClosePlainFile,
};

// A copy, so replacing it leaves plainSet unchanged.
StreamOps currentSet = plainSet;

}  // namespace

StreamOps& kitStreamOps() { return currentSet; }

const StreamOps& plainStreamOps() { return plainSet; }
