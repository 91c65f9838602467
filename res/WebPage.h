// The help page: the product has no web site, so the banner and the About
// box's link open the README as HTML, installed beside the executable under
// this name. Shared by the link's text (a resource) and the code that opens
// the page.
#pragma once

#define ORV_HELP_PAGE "orvpdf-help.html"
