/*
 * Builds the Auto Fill texts, asking each source once per call.
 */
#include "pages/DescriptionFields.h"

DescriptionTexts AutoFillTexts(const DescriptionSources& sources) {
    return {sources.outputName(), sources.userName(), "", "", sources.pdfDate(), CreatorName,
            CreatorName};
}
