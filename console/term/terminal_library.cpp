// The terminal layer: termios modes, terminfo output, key decoding and signals live in the
// files beside this one.
