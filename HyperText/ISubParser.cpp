#include "ISubParser.h"

#include "Document.h"
#include "HyperTextUtils.h"

bool ISubParser::mayNest() const
{
    if (level + 1 < kHTIMaxNestingDepth)
        return true;
    if (doc)
        doc->noteNestingTooDeep();
    return false;
}
