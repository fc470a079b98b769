/*
 * Shows one image, scaled to the available width with optional space around it. The constructor
 * loads the file into a texture owned by this element, and the destructor takes it out of the
 * driver again. calcRelativeViewPort derives the image and outer rectangles from the parent's
 * width and also stores the style, since render receives none; layout must therefore come first.
 * When no texture could be loaded, the figure takes up no height and draws nothing.
 */
#include "FigureElement.h"

#include "Document.h"
#include "HyperTextUtils.h"

#include <IFileSystem.h>
#include <IImage.h>
#include <IReadFile.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using irr::s32;

namespace {

// Held below 0.5, so the image keeps some width and the space around it stays finite.
constexpr float kMaxSpace = 0.49f;

}  // namespace

FigureElement::FigureElement(Document* doc, const std::string& imagePath, float horizontalSpace,
                             float verticalSpace)
    : IDocElement(doc), filename(imagePath), hspace(horizontalSpace), vspace(verticalSpace) {
  // The path is fixed here, from the working directory at this moment; Document::gotoFile sets the
  // directory before it parses the page for that reason.
  file = (doc ? doc->getWorkingDir() : std::string()) + imagePath;
  loadTexture();
}

FigureElement::~FigureElement() {
  // The driver keeps its own reference to each texture added, so without this call images would
  // pile up as pages change.
  if (tex && doc && doc->getDevice()) {
    std::printf("removeTexture\n");
    doc->getDevice()->getVideoDriver()->removeTexture(tex);
  }
}

void FigureElement::loadTexture() {
  irr::IrrlichtDevice* device = doc ? doc->getDevice() : nullptr;
  if (!device || !device->getVideoDriver() || !device->getFileSystem()) return;
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::io::IReadFile* f = device->getFileSystem()->createAndOpenFile(file.c_str());
  if (!f) return;
  irr::video::IImage* image = driver->createImageFromFile(f);
  // The image is decoded by now, so the file can be released before the null check and no path
  // leaks it.
  f->drop();
  if (!image) return;
  const irr::core::dimension2du size = image->getDimension();
  if (size.Width > 0 && size.Height > 0) {
    // A name of its own for every figure: the texture cache must never hand one page's
    // image to another, and the file's path is no such name.
    static unsigned long counter = 0;
    const std::string name = "hypertextFigure" + std::to_string(++counter) + "no_tex_cache.png";
    // The flag is shared by the whole driver, so its former value is saved and put back after this
    // one texture is created.
    const bool mipMaps = driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    tex = driver->addTexture(name.c_str(), image);
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipMaps);
    // The size of the decoded image, which gives the aspect ratio in the layout and the source
    // rectangle in render.
    if (tex) imageSize = size;
  }
  // Releases the reference that createImageFromFile returned; it is reached for an image of zero
  // size as well.
  image->drop();
}

void FigureElement::printTo(int level, std::ostream& out) const {
  printIndent(level, out);
  char numbers[96];
  std::snprintf(numbers, sizeof(numbers), " hspace:%f vspace:%f\n", hspace, vspace);
  out << "Figure: " << file << numbers;
}

irr::core::rect<s32> FigureElement::calcRelativeViewPort(const Style& style, s32 parentWidth) {
  sty = style;
  const float pw = static_cast<float>(parentWidth);
  const float h = hypertext_Clamp(hspace, 0.0f, kMaxSpace);
  // The limit of 0.49 keeps the divisor 1 - 2v at 0.02 or more, so the outer height stays within
  // about 50 times the image height.
  const float v = hypertext_Clamp(vspace, 0.0f, kMaxSpace);
  if (!tex) {
    relrect = irr::core::rect<s32>(static_cast<s32>(pw * h), 0, static_cast<s32>(pw * h), 0);
    outerrect = irr::core::rect<s32>(0, 0, parentWidth, 0);
    return outerrect;
  }
  const float ow = static_cast<float>(imageSize.Width);
  const float oh = static_cast<float>(imageSize.Height);
  // Example: a parent width of 800 and hspace 0.25 leave 400 for the image, starting at 200. A 400
  // by 200 picture is then 200 high.
  const s32 iw = static_cast<s32>(pw - pw * 2.0f * h);
  const s32 ih = static_cast<s32>(static_cast<float>(iw) * oh / ow);
  // The vertical space is a fraction of the total height, not of the image: with a height of 200
  // and vspace 0.25 the total is 200 / 0.5 = 400, so 100 goes above and 100 below.
  const s32 vs = static_cast<s32>(
      0.5f * (static_cast<float>(ih) / (1.0f - 2.0f * v) - static_cast<float>(ih)));
  const s32 left = static_cast<s32>(pw * h);
  relrect = irr::core::rect<s32>(left, vs, iw + left, ih + vs);
  outerrect = irr::core::rect<s32>(0, 0, parentWidth, ih + 2 * vs);
  return outerrect;
}

void FigureElement::render(const irr::core::rect<s32>& parentPort,
                           const irr::core::rect<s32>& viewPort, int mouseState,
                           const irr::core::vector2d<s32>& mousePos) const {
  irr::IrrlichtDevice* device = doc ? doc->getDevice() : nullptr;
  if (!tex || !device) return;
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  const irr::core::rect<s32> image = relrect + parentPort.UpperLeftCorner;
  const irr::core::rect<s32> outer = outerrect + parentPort.UpperLeftCorner;
  if (isVisible(image, viewPort)) {
    const float h = hypertext_Clamp(hspace, 0.0f, kMaxSpace);
    const float v = hypertext_Clamp(vspace, 0.0f, kMaxSpace);
    const s32 dx = static_cast<s32>(h * static_cast<float>(image.getWidth()));
    const s32 dy = static_cast<s32>(v * static_cast<float>(image.getHeight()));
    const irr::core::rect<s32> dest(image.UpperLeftCorner.X + dx, image.UpperLeftCorner.Y + dy,
                                    image.LowerRightCorner.X - dx, image.LowerRightCorner.Y - dy);
    const irr::core::rect<s32> source(0, 0, static_cast<s32>(imageSize.Width),
                                      static_cast<s32>(imageSize.Height));
    // White leaves the image's colours unchanged; other tints are multiplied with them.
    irr::video::SColor tint(255, 255, 255, 255);
    if (sty.useBackgroundColor) {
      tint = sty.normal;
      // The test uses the outer rectangle, so the space around the image reacts to the mouse too.
      // In state 3, just released, the mouseOver colour is shown.
      if (outer.isPointInside(mousePos))
        tint = (mouseState == 1 || mouseState == 2) ? sty.pressed : sty.mouseOver;
    }
    const irr::video::SColor colours[4] = {tint, tint, tint, tint};
    driver->draw2DImage(tex, dest, source, &viewPort, colours, true);
  }
  // Outside the visibility test, because the outer rectangle can still reach into the view when
  // the image itself does not.
  if (sty.border) drawOutline(driver, outer, sty.text, viewPort);
}

std::string FigureElement::toHTML() const {
  const int h = static_cast<int>(100.0f * hspace);
  const int v = static_cast<int>(100.0f * vspace);
  // Writes the file name as the page gave it, without the working directory, so the exported link
  // stays relative.
  return "<div align=\"center\"> <img src=\"" + escapeHTML(filename) + "\" hspace=\"" +
         std::to_string(h) + "%\" vspace=\"" + std::to_string(v) + "%\" width=\"" +
         std::to_string(100 - h) + "%\" height=\"" + std::to_string(100 - v) + "%\"></div>";
}
