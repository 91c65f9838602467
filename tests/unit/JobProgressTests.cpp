// The progress figures: the page comments counted in a job read in pieces,
// and the line and bar position shown from them.
#include "job/conversion/JobProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const char kJob[] =
    "%!PS-Adobe-3.0\r\n%%Title: (x)\r\n%%Pages: 3\r\n%%EndComments\r\n"
    "%%Page: 1 1\r\nshowpage\r\n%%Page: 2 2\r\nshowpage\r\n%%Page: 3 3\r\nshowpage\r\n%%EOF\r\n";

TEST(DscPageCounter, CountsTheSameWhateverThePieces) {
    const std::string job = kJob;
    for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{13}, job.size()}) {
        DscPageCounter counter;
        for (size_t at = 0; at < job.size(); at += piece) {
            counter.Feed(job.data() + at, std::min(piece, job.size() - at));
        }
        EXPECT_EQ(3, counter.Pages()) << "pieces of " << piece;
        EXPECT_EQ(3, counter.DeclaredPages()) << "pieces of " << piece;
    }
}

TEST(DscPageCounter, LineEndsKeywordsAndTheHeadersCount) {
    struct {
        const char* job;
        int pages;
        int declared;
    } cases[] = {
        {"%%Pages: 2\n%%Page: 1 1\n%%Page: 2 2\n", 2, 2},
        {"%%Pages: 2\r%%Page: 1 1\r%%Page: 2 2\r", 2, 2},
        {"%%Pages: (atend)\n%%Page: 1 1\n%%Trailer\n%%Pages: 1\n", 1, 0},
        // Only a line that begins with the keyword counts, and only once
        // the line has ended.
        {"%%Page: 1 1\n  %%Page: 2 2\n(%%Page: 3 3) show\n%%Page: 4 4", 1, 0},
        {"%%Pages: 9\n%%EndComments\n%%Pages: 5\n", 0, 9},
        {"%%PageBoundingBox: 0 0 10 10\n%%PageOrder: Ascend\n", 0, 0},
        // Lines longer than the start kept of them, and an LF CR pair, which
        // ends two lines.
        {"%%Page: 1 1 and a comment well past the first thirty-two bytes\n"
         "0 0 moveto (a line of text that mentions %%Page: 9 9 late) show\n%%Page: 2 2\n", 2, 0},
        {"%%Page: 1 1\n\r%%Page: 2 2\r\n\r\n%%Page: 3 3\n", 3, 0},
        // Binary data: bytes one bit away from CR and LF are no line ends.
        {"%%Page: 1 1\n\x8a\x8d\x0b\x0e\x8a\x8a\x8a\x8a\x0c\x09%%Page: 9 9\n%%Page: 2 2\n", 2, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        DscPageCounter counter;
        counter.Feed(c.job, std::char_traits<char>::length(c.job));
        EXPECT_EQ(c.pages, counter.Pages()) << c.job;
        EXPECT_EQ(c.declared, counter.DeclaredPages()) << c.job;
    }
}

TEST(ProgressLine, SaysWhatIsKnown) {
    struct {
        ProgressFigures figures;
        const char* text;
        int permille;
    } cases[] = {
        {{true, 240, 1000, 1234, 5000}, "Page 1234 of 5000, 24% of the job read", 240},
        {{true, 30, 1000, 12, 0}, "Page 12, 3% of the job read", 30},
        // A job with more pages than its header says: no "of".
        {{true, 999, 1000, 7, 5}, "Page 7, 99% of the job read", 999},
        {{true, 400, 1000, 0, 0}, "40% of the job read", 400},
        // Past the end (the runtime reads ahead) counts as all of it.
        {{true, 1500, 1000, 3, 3}, "Page 3 of 3, 100% of the job read", 1000},
        {{true, 0, 0, 0, 0}, "0% of the job read", 0},
        {{false, 0, 1000, 0, 0}, "Creating the PDF...", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, ProgressText(c.figures));
        EXPECT_EQ(c.permille, ProgressPermille(c.figures)) << c.text;
    }
}

}  // namespace
