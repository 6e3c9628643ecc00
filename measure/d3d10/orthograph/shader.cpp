#include "measure/d3d10/orthograph/shader.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace zel::d3d10::orthograph {

namespace {

const char* const kCopyFragment = R"(#version 330 core
uniform sampler2D InTex;
in vec2 texcoord;
out vec4 colour;
void main()
{
    colour = texture(InTex, texcoord);
}
)";

}  // namespace

shader::~shader() { Q_ASSERT(mProgram == nullptr && mCopy == nullptr); }

bool shader::Load(const QString& folder)
{
    Release();
    auto* program = new QOpenGLShaderProgram;
    const QString base = folder + QStringLiteral("SimpleRender.P1");
    bool ok = program->addShaderFromSourceFile(QOpenGLShader::Vertex, base + QStringLiteral(".vert")) &&
              program->addShaderFromSourceFile(QOpenGLShader::Fragment, base + QStringLiteral(".frag"));
    if (ok) {
        program->bindAttributeLocation("POSITION_IN", kPosition);
        program->bindAttributeLocation("TEXCOORD0_IN", kTexcoord);
        ok = program->link();
    }
    if (!ok) {
        mError = program->log();
        if (mError.isEmpty())
            mError = QStringLiteral("cannot read ") + base + QStringLiteral(".vert/.frag");
        delete program;
        return false;
    }
    mProgram = program;
    mWorldAt = program->uniformLocation("World");
    mLocalAt = program->uniformLocation("Local");
    mTextureAt = program->uniformLocation("InTex");
    mAlphaAt = program->uniformLocation("Alpha");
    mPremultipliedAt = program->uniformLocation("Premultiplied");
    mError.clear();
    // Without the copy every layer takes the pass, which draws the same.
    auto* copy = new QOpenGLShaderProgram;
    if (copy->addShaderFromSourceFile(QOpenGLShader::Vertex, base + QStringLiteral(".vert")) &&
        copy->addShaderFromSourceCode(QOpenGLShader::Fragment, kCopyFragment)) {
        copy->bindAttributeLocation("POSITION_IN", kPosition);
        copy->bindAttributeLocation("TEXCOORD0_IN", kTexcoord);
        if (copy->link()) {
            mCopy = copy;
            mCopyWorldAt = copy->uniformLocation("World");
            mCopyLocalAt = copy->uniformLocation("Local");
            mCopyTextureAt = copy->uniformLocation("InTex");
        }
    }
    if (!mCopy)
        delete copy;
    return true;
}

void shader::Release()
{
    delete mProgram;
    mProgram = nullptr;
    delete mCopy;
    mCopy = nullptr;
}

QMatrix4x4 shader::Camera(int width, int height)
{
    QMatrix4x4 m;
    if (width > 0 && height > 0)
        m.ortho(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, -1.0f, 1.0f);
    return m;
}

void shader::Apply(const QMatrix4x4& local, float alpha, unsigned int texture, bool premultiplied)
{
    if (!mProgram)
        return;
    mProgram->bind();
    mProgram->setUniformValue(mWorldAt, mWorld);
    mProgram->setUniformValue(mLocalAt, local);
    mProgram->setUniformValue(mAlphaAt, alpha);
    mProgram->setUniformValue(mPremultipliedAt, premultiplied ? 1 : 0);
    mProgram->setUniformValue(mTextureAt, 0);
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0);
    Texture(texture);
}

void shader::ApplyCopy(const QMatrix4x4& local, unsigned int texture)
{
    if (!mCopy) {
        Apply(local, 1.0f, texture, false);
        return;
    }
    mCopy->bind();
    mCopy->setUniformValue(mCopyWorldAt, mWorld);
    mCopy->setUniformValue(mCopyLocalAt, local);
    mCopy->setUniformValue(mCopyTextureAt, 0);
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0);
    Texture(texture);
}

void shader::Texture(unsigned int texture)
{
    QOpenGLContext::currentContext()->functions()->glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace zel::d3d10::orthograph
