"""A long print job for the progress tests: many text pages with DSC page
comments, as a driver would write them."""


def write_large_job(path, pages, title="Long job"):
    lines_per_page = 45
    with open(path, "wb") as f:
        f.write(b"%!PS-Adobe-3.0\n%%Title: (" + title.encode("latin-1") + b")\n"
                b"%%Creator: progress test\n" + b"%%%%Pages: %d\n" % pages +
                b"%%EndComments\n%%BeginProlog\n/F /Times-Roman findfont 10 scalefont def\n"
                b"%%EndProlog\n")
        for page in range(1, pages + 1):
            body = [b"%%%%Page: %d %d\nF setfont\n" % (page, page)]
            for line in range(lines_per_page):
                body.append(b"72 %d moveto (Page %d, line %d: the quick brown fox jumps over "
                            b"the lazy dog.) show\n" % (740 - 15 * line, page, line + 1))
            body.append(b"showpage\n")
            f.write(b"".join(body))
        f.write(b"%%Trailer\n%%EOF\n")
