// Keeps a library or the test support non-empty.
