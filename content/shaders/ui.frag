// Sprite or glyph texture times the vertex colour (widget colour, tint and fade).
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D _MainTex;

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, v_uv) * v_color;
}
