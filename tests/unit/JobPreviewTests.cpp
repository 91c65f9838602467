// The preview's engine arguments and its failure text.
#include "job/conversion/JobPreview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PreviewArguments, SelectTheDisplayDeviceAtTheGivenResolutionWithPausesBetweenPages) {
    // The list is compared whole and in order: the switches come first, then -f, and the job's
    // path is the last item, kept as one argument even with a blank in it.
    const std::vector<std::string> expected = {
        "gs", "-dBATCH", "-dSAFER", "-dNOPAGEPROMPT", "-q", "-sDEVICE=display",
        // RGB, 8 bits, blue first, bottom row first, rows padded to 4 bytes
        // (0x330804); to 8 in a 64-bit build (0x430804), the least the
        // engine accepts there.
        sizeof(void*) == 8 ? "-dDisplayFormat=4392964" : "-dDisplayFormat=3344388", "-r96", "-f",
        "C:\\tmp dir\\~orv1.tmp"};
    EXPECT_EQ(expected, PreviewArguments("C:\\tmp dir\\~orv1.tmp", 96));
    // A second resolution and path is checked too, so no set of arguments lets the engine run
    // through the pages without a pause.
    for (const std::string& argument : PreviewArguments("job", 120)) {
        EXPECT_NE("-dNOPAUSE", argument) << "the engine must wait after each page";
    }
}

TEST(PreviewFailure, ShowsTheEndOfTheEnginesReportAndOnlyForAFailureTheUserDidNotCause) {
    PreviewOutcome outcome;
    // A status of 255 with cancelled left false counts as a failure.
    outcome.status = 255;
    outcome.errorText = "Error: /syntaxerror in (unterminated\n";
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ("The print job could not be previewed.\n\nError: /syntaxerror in (unterminated\n",
              DescribePreviewFailure(outcome));
    // From 2000 bytes of report only the end is kept, marked by "..." right after the blank line
    // and still ending with the last word.
    outcome.errorText = std::string(2000, 'x') + "reason";
    const std::string text = DescribePreviewFailure(outcome);
    EXPECT_EQ("...", text.substr(text.find("\n\n") + 2, 3));
    EXPECT_EQ("reason", text.substr(text.size() - 6));
    // With no report, only the first sentence is left, without the blank line.
    outcome.errorText.clear();
    EXPECT_EQ("The print job could not be previewed.", DescribePreviewFailure(outcome));

    // cancelled wins over the status of 255 still set above.
    outcome.cancelled = true;
    EXPECT_FALSE(outcome.Failed()) << "Esc or a closed window is no failure";
    outcome = PreviewOutcome();
    EXPECT_FALSE(outcome.Failed());
}

}  // namespace
