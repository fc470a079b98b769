#include "FigureParser.h"

#include "FigureElement.h"
#include "HyperTextUtils.h"
#include "TextElement.h"

ISubParser::State FigureParser::acceptChar(char c)
{
    if (outState != CONTINUE)
        return outState;
    switch (intState) {
    case 0:
        if (c != '\\')
            return fail();
        intState = 1;
        break;
    case 1:
        if (c != 'F')
            return fail();
        intState = 2;
        break;
    case 2:
        if (c == '\\') {
            file = StripQuotationMarks(file);
            intState = 3;
        } else {
            file.push_back(c);
        }
        break;
    case 3:
        if (c == '\\')
            intState = 4;
        else
            hspace.push_back(c);
        break;
    case 4:
        if (c == '\\')
            intState = 5;
        else
            vspace.push_back(c);
        break;
    default:
        if (c != 'n')
            return fail();
        if (isSafeHTITarget(file))
            res = std::make_unique<FigureElement>(doc, file, readHTIDecimal(hspace),
                                                  readHTIDecimal(vspace));
        else
            res = std::make_unique<TextElement>(doc, file);
        outState = SUCCESS;
        break;
    }
    return outState;
}
