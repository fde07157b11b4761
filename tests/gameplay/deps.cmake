# The gameplay library brings everything it stands on.
