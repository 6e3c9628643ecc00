#version 330 core
// The layer's picture at its opacity. Shape layers hold premultiplied alpha and the picture
// straight alpha; the blend state takes straight colour, so premultiplied texels are divided
// back, and edges drawn with partial alpha keep their colour.
uniform sampler2D InTex;
uniform float Alpha;
uniform bool Premultiplied;
in vec2 texcoord;
out vec4 colour;
void main()
{
    vec4 c = texture(InTex, texcoord);
    if (Premultiplied)
        c.rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    colour = vec4(c.rgb, c.a * Alpha);
}
