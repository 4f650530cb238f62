#pragma once

// SQLite coordinates the programs that share a database file through
// record locks on the file. A classic record lock belongs to the process,
// and the process loses every one of them on a file the moment any of its
// code closes any descriptor of that file: a file dialog that peeks into
// the database, a copy, a check of its header. Another program then sees
// nobody connected, folds the write-ahead log into the file and deletes
// it, and this program goes on writing into a log nobody reads.
//
// From the first call on, every lock SQLite takes in this process is held
// by one open file description per file that only SQLite's own descriptors
// use, so no other code of the process can drop it. Other programs see the
// same locks as before. Call it before the process opens any SQLite file;
// later calls do nothing.
void ProtegeCerrojosSqlite();
