#include "measure/d3d10/orthograph/vertex4.h"

#include <QOpenGLFunctions_3_3_Core>

#include "measure/d3d10/direct3d.h"
#include "measure/d3d10/orthograph/shader.h"

namespace zel::d3d10::orthograph {

vertex4::~vertex4() { Q_ASSERT(mBuffer == 0); }

vertex4::vertices vertex4::Vertices(float w, float h, bool mirrorHorizontal, bool mirrorVertical)
{
    const float u0 = mirrorHorizontal ? 1.0f : 0.0f;
    const float u1 = 1.0f - u0;
    const float v0 = mirrorVertical ? 1.0f : 0.0f;  // the picture's top row
    const float v1 = 1.0f - v0;
    return {
        -w / 2, -h / 2, 0.0f, 1.0f, u0, v1,
        -w / 2, +h / 2, 0.0f, 1.0f, u0, v0,
        +w / 2, -h / 2, 0.0f, 1.0f, u1, v1,
        +w / 2, +h / 2, 0.0f, 1.0f, u1, v0,
    };
}

bool vertex4::Create(direct3d& device, float width, float height)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    if (!gl)
        return false;
    if (mBuffer != 0 && width == mWidth && height == mHeight)
        return true;
    Release(device);
    const vertices data = Vertices(width, height, false, false);
    gl->glGenVertexArrays(1, &mArray);
    gl->glBindVertexArray(mArray);
    gl->glGenBuffers(1, &mBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(data), data.data(), GL_DYNAMIC_DRAW);
    gl->glEnableVertexAttribArray(shader::kPosition);
    gl->glVertexAttribPointer(shader::kPosition, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
    gl->glEnableVertexAttribArray(shader::kTexcoord);
    gl->glVertexAttribPointer(shader::kTexcoord, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
    gl->glBindVertexArray(0);
    mWidth = width;
    mHeight = height;
    return true;
}

void vertex4::Write(direct3d& device, bool mirrorHorizontal, bool mirrorVertical)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    if (!gl || mBuffer == 0)
        return;
    const vertices data = Vertices(mWidth, mHeight, mirrorHorizontal, mirrorVertical);
    gl->glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    // Orphans the old storage, so a frame still reading it is not waited for.
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(data), data.data(), GL_DYNAMIC_DRAW);
}

void vertex4::Draw(direct3d& device)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    if (!gl || mArray == 0)
        return;
    gl->glBindVertexArray(mArray);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glBindVertexArray(0);
}

void vertex4::Release(direct3d& device)
{
    if (QOpenGLFunctions_3_3_Core* gl = device.Functions()) {
        if (mBuffer != 0)
            gl->glDeleteBuffers(1, &mBuffer);
        if (mArray != 0)
            gl->glDeleteVertexArrays(1, &mArray);
    }
    mBuffer = 0;
    mArray = 0;
    mWidth = 0.0f;
    mHeight = 0.0f;
}

}  // namespace zel::d3d10::orthograph
