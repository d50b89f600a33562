// Material colour times main texture, one directional light with ambient, linear distance fog.
in vec3 v_worldPosition;
in vec3 v_worldNormal;
in vec2 v_uv;
in vec4 v_color;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 u_lightDirection;  // towards which the light shines, unit length
uniform vec3 u_lightColor;
uniform vec3 u_ambientColor;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColor;
uniform float u_fogStart;
uniform float u_fogEnd;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 albedo = _Color * texture(_MainTex, v_uv) * v_color;
    vec3 normal = normalize(v_worldNormal);
    // Both faces lit alike: quads and planes are often seen from behind.
    float diffuse = abs(dot(normal, -u_lightDirection));
    vec3 lit = albedo.rgb * (u_ambientColor + u_lightColor * diffuse);
    float distanceToCamera = length(v_worldPosition - u_cameraPosition);
    float fog = clamp((distanceToCamera - u_fogStart) / max(u_fogEnd - u_fogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, u_fogColor, fog), albedo.a);
}
