// Character classes of command and book text, shared by every reader.
#pragma once

// Blank: space, tab, line feed, vertical tab, form feed, carriage return.
inline bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Printable ASCII, the only bytes echoed back to a front end.
inline bool isPrintable(int c) { return c >= ' ' && c < 127; }
