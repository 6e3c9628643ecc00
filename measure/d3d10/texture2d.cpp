#include "measure/d3d10/texture2d.h"

#include <QOpenGLFunctions_3_3_Core>

#include "measure/d3d10/direct3d.h"

namespace zel::d3d10 {

texture2d::~texture2d() { Q_ASSERT(mId == 0); }

bool texture2d::Upload(direct3d& device, const tools::direct2d::wic& picture)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    const QImage* source = picture.Image();
    if (!gl || !source || source->isNull())
        return false;
    QImage reduced;
    const int limit = device.MaxTextureSize();
    if (limit > 0 && (source->width() > limit || source->height() > limit)) {
        reduced = source->scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        source = &reduced;
    }
    if (source->format() != QImage::Format_ARGB32 &&
        source->format() != QImage::Format_ARGB32_Premultiplied &&
        source->format() != QImage::Format_RGB32) {
        reduced = source->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        source = &reduced;
    }
    if (mId == 0)
        gl->glGenTextures(1, &mId);
    gl->glBindTexture(GL_TEXTURE_2D, mId);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(source->bytesPerLine() / 4));
    if (source->width() != mWidth || source->height() != mHeight) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The bytes go up as they are, read as RGBA, and the sampler swaps red and blue back:
        // drivers keep RGBA8 textures in that order, so the pixels are copied without a
        // per-pixel conversion (which for a 7000 x 7000 picture takes seconds).
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width(), source->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, source->constBits());
        mWidth = source->width();
        mHeight = source->height();
    } else {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                            source->constBits());
    }
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    mPremultiplied = source->format() == QImage::Format_ARGB32_Premultiplied;
    return true;
}

void texture2d::Release(direct3d& device)
{
    if (mId != 0 && device.Functions())
        device.Functions()->glDeleteTextures(1, &mId);
    mId = 0;
    mWidth = 0;
    mHeight = 0;
}

}  // namespace zel::d3d10
