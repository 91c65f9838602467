// The address of the project's web page, shared by the About box's link text
// (a resource) and the code that opens it.
#pragma once

#define ORV_WEB_PAGE "https://www.orvsoftware.example/pdf"
