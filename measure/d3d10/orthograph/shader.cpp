#include "measure/d3d10/orthograph/shader.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace zel::d3d10::orthograph {

shader::~shader() { Q_ASSERT(mProgram == nullptr); }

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
    return true;
}

void shader::Release()
{
    delete mProgram;
    mProgram = nullptr;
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

void shader::Texture(unsigned int texture)
{
    QOpenGLContext::currentContext()->functions()->glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace zel::d3d10::orthograph
