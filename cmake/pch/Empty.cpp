// Gives a target a source file when it has only headers.
