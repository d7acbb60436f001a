// report/output/pagefiles.h — the files the preview saves: the current page as a picture
// (.bmp, .jpg/.jpeg, .png), every page as one PDF (.pdf), or the page-image file (.pxp).
#pragma once

// Qt
#include <QImage>

// std
#include <string>

namespace mirume {

class TPXSCustomPapyrexSet;

// The page at screen resolution times the document's output ratio (RenderPage).
QImage RenderPageBitmap(TPXSCustomPapyrexSet &document, int pageIndex);

// Chooses the format by the extension, compared without regard to case (EncodeImage). Any other extension throws Exception
// "指定された拡張子のファイルタイプは不明です。(.ext)" and writes nothing; a file is replaced
// only once the new one is complete.
void SavePageFile(TPXSCustomPapyrexSet &document, int pageIndex, const std::string &path);

} // namespace mirume
