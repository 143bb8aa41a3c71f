// Anchors the window library; the windows add their own sources.
