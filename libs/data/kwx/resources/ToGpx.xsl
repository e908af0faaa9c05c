<?xml version="1.0" encoding="UTF-8"?>
<!-- Converts KWX v2 into GPX 1.1: course points become waypoints; activities, sessions and courses become tracks. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                xmlns:k="http://velmor.example/xmlschemas/KorrimoDatabase/v2"
                xmlns:tp1="http://velmor.example/xmlschemas/TrackPointExtension/v1"
                xmlns="http://www.topografix.com/GPX/1/1"
                exclude-result-prefixes="k">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/k:KorrimoDatabase">
    <gpx version="1.1" creator="KO2 to GPX11 XSLT stylesheet"
         xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd http://velmor.example/xmlschemas/TrackPointExtension/v1 http://velmor.example/xmlschemas/TrackPointExtensionv1.xsd">
      <xsl:apply-templates select="k:Courses/k:Course/k:CoursePoint"/>
      <xsl:apply-templates select="k:Activities/* | k:Courses/k:Course"/>
    </gpx>
  </xsl:template>

  <xsl:template match="k:CoursePoint">
    <wpt>
      <xsl:call-template name="place-and-time"/>
      <name><xsl:value-of select="k:Name"/></name>
      <xsl:if test="k:Notes">
        <desc><xsl:value-of select="k:Notes"/></desc>
      </xsl:if>
    </wpt>
  </xsl:template>

  <xsl:template match="k:Activity | k:MultiSportSession | k:Course">
    <trk>
      <name><xsl:value-of select="k:Id | k:Name"/></name>
      <xsl:for-each select="k:Track | k:Lap/k:Track | */k:Activity/k:Lap/k:Track">
        <trkseg><xsl:apply-templates select="k:Trackpoint[k:Position]"/></trkseg>
      </xsl:for-each>
    </trk>
  </xsl:template>

  <xsl:template match="k:Trackpoint">
    <trkpt>
      <xsl:call-template name="place-and-time"/>
      <xsl:if test="k:HeartRateBpm | k:Cadence">
        <extensions>
          <tp1:TrackPointExtension>
            <xsl:if test="k:HeartRateBpm">
              <tp1:hr><xsl:value-of select="k:HeartRateBpm/k:Value"/></tp1:hr>
            </xsl:if>
            <xsl:if test="k:Cadence">
              <tp1:cad><xsl:value-of select="k:Cadence"/></tp1:cad>
            </xsl:if>
          </tp1:TrackPointExtension>
        </extensions>
      </xsl:if>
    </trkpt>
  </xsl:template>

  <xsl:template name="place-and-time">
    <xsl:attribute name="lat"><xsl:value-of select="k:Position/k:LatitudeDegrees"/></xsl:attribute>
    <xsl:attribute name="lon"><xsl:value-of select="k:Position/k:LongitudeDegrees"/></xsl:attribute>
    <xsl:if test="k:AltitudeMeters">
      <ele><xsl:value-of select="k:AltitudeMeters"/></ele>
    </xsl:if>
    <time><xsl:value-of select="k:Time"/></time>
  </xsl:template>
</xsl:stylesheet>
