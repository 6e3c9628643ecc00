#pragma once

// OpenGL image view: the GLSL program that composes a layer.
//
// The program that composes a layer: technique "SimpleRender", pass "P1", from the files
// "SimpleRender.P1.vert" and "SimpleRender.P1.frag" of the shader folder. Uniforms: "World"
// (the view-projection matrix), "Local" (the layer's world matrix), "InTex" (the layer's
// picture, BGRA), "Alpha" (the layer's opacity) and "Premultiplied" (whether InTex holds
// premultiplied alpha). Vertex inputs: "POSITION_IN" (four floats) and "TEXCOORD0_IN" (two).
// Beside it, the copy: the same vertex stage with a fragment stage that takes the texel as it
// is, for an opaque layer at full opacity drawn without blending (what the pass gives there
// too). The software driver recognises so plain a stage and fills a rectangle with it by rows
// (a straight copy of the texels at one texel a pixel) instead of shading it pixel by pixel.
// Made, used and released on the render thread with the device's context current.

#include <QMatrix4x4>
#include <QString>

class QOpenGLShaderProgram;

namespace zel::d3d10::orthograph {

class shader {
public:
    static constexpr unsigned int kPosition = 0;  // "POSITION_IN"
    static constexpr unsigned int kTexcoord = 1;  // "TEXCOORD0_IN"

    shader() = default;
    shader(const shader&) = delete;
    shader& operator=(const shader&) = delete;
    virtual ~shader();

    // Compiles and links the pass from folder (ending in "/"). False, with the compiler's
    // text in Error(), when a file is missing or does not compile or link.
    bool Load(const QString& folder);
    void Release();
    bool IsLoaded() const { return mProgram != nullptr; }
    const QString& Error() const { return mError; }

    // The view-projection for a window of w x h pixels: one world unit is one window pixel at
    // z = 0, the window's centre is the origin and y points up.
    static QMatrix4x4 Camera(int width, int height);
    void SetCamera(int width, int height) { mWorld = Camera(width, height); }

    // Binds the pass with the camera and the layer's values; the picture is texture unit 0.
    void Apply(const QMatrix4x4& local, float alpha, unsigned int texture, bool premultiplied);
    // The same with the copy, for an opaque layer at full opacity with blending off; the pass
    // where the copy did not build.
    void ApplyCopy(const QMatrix4x4& local, unsigned int texture);
    // After Apply: another texture for the next piece of the same layer.
    void Texture(unsigned int texture);

private:
    // The camera, the layer's placement and texture unit 0 for the bound program, and the
    // picture on that unit.
    void _Bind(QOpenGLShaderProgram& program, int worldAt, int localAt, int textureAt, const QMatrix4x4& local,
               unsigned int texture);

    QOpenGLShaderProgram* mProgram = nullptr;
    QOpenGLShaderProgram* mCopy = nullptr;
    QMatrix4x4 mWorld;
    QString mError;
    int mWorldAt = -1;
    int mLocalAt = -1;
    int mTextureAt = -1;
    int mAlphaAt = -1;
    int mPremultipliedAt = -1;
    int mCopyWorldAt = -1;
    int mCopyLocalAt = -1;
    int mCopyTextureAt = -1;
};

}  // namespace zel::d3d10::orthograph
