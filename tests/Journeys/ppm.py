# Reading the binary PPM pictures (8 bits a channel) that ImageMagick's `import` writes.


def read_ppm(data):
    """The width and the pixel bytes (three a pixel, row after row) of a binary PPM."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    return int(fields[1]), data[at + 1:]
