<?xml version="1.0" encoding="UTF-8"?>
<!-- Converts the timed tracks of GPX 1.1 into KWX v2 activities, a lap for each segment.
     GPX comes from all kinds of devices, so a value that KWX cannot hold is left out and spoils nothing else. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                xmlns:gpx="http://www.topografix.com/GPX/1/1"
                xmlns="http://velmor.example/xmlschemas/KorrimoDatabase/v2"
                exclude-result-prefixes="gpx">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <!-- The namespace of the track-point extension is known by its path, on whatever host. -->
  <xsl:variable name="extension-path" select="'/xmlschemas/TrackPointExtension/v1'"/>
  <!-- XPath's own numbers have no exponent, which some phones write. -->
  <xsl:variable name="number-characters" select="'0123456789+-.eE '"/>
  <!-- A time outside these years stands for "no time". -->
  <xsl:variable name="first-year" select="1970"/>
  <xsl:variable name="last-year" select="2037"/>

  <xsl:template match="/gpx:gpx">
    <KorrimoDatabase xsi:schemaLocation="http://velmor.example/xmlschemas/KorrimoDatabase/v2 http://velmor.example/xmlschemas/KorrimoDatabasev2.xsd">
      <Activities><xsl:apply-templates select="gpx:trk"/></Activities>
    </KorrimoDatabase>
  </xsl:template>

  <xsl:template match="gpx:trk">
    <xsl:variable name="times" select="gpx:trkseg/gpx:trkpt/gpx:time[substring-before(., '-') >= $first-year and
                                                                     $last-year >= substring-before(., '-')]"/>
    <xsl:if test="$times">
      <Activity Sport="Other">
        <Id><xsl:value-of select="$times"/></Id>
        <xsl:apply-templates select="gpx:trkseg"/>
        <xsl:if test="gpx:desc">
          <Notes><xsl:value-of select="gpx:desc"/></Notes>
        </xsl:if>
      </Activity>
    </xsl:if>
  </xsl:template>

  <!-- The program works out totals of zero from the track. -->
  <xsl:template match="gpx:trkseg">
    <xsl:variable name="points" select="gpx:trkpt[substring-before(gpx:time, '-') >= $first-year and
                                                  $last-year >= substring-before(gpx:time, '-')]"/>
    <xsl:if test="$points">
      <Lap StartTime="{normalize-space($points[1]/gpx:time)}">
        <TotalTimeSeconds>0</TotalTimeSeconds>
        <DistanceMeters>0</DistanceMeters>
        <Calories>0</Calories>
        <Intensity>Active</Intensity>
        <TriggerMethod>Manual</TriggerMethod>
        <Track><xsl:apply-templates select="$points"/></Track>
      </Lap>
    </xsl:if>
  </xsl:template>

  <xsl:template match="gpx:trkpt">
    <xsl:variable name="numbers" select="(@lat | @lon | gpx:ele[1])[normalize-space() and
                                                                    not(translate(normalize-space(), $number-characters, ''))]"/>
    <xsl:variable name="sensors" select="gpx:extensions/*[local-name() = 'TrackPointExtension' and
                                                          contains(namespace-uri(), $extension-path)]/*"/>
    <xsl:variable name="heart-rate" select="round($sensors[local-name() = 'hr'])"/>
    <xsl:variable name="cadence" select="round($sensors[local-name() = 'cad'])"/>

    <Trackpoint>
      <Time><xsl:value-of select="gpx:time"/></Time>
      <xsl:if test="count($numbers[not(self::gpx:ele)]) = 2">
        <xsl:call-template name="position"/>
      </xsl:if>
      <xsl:if test="$numbers[self::gpx:ele]">
        <AltitudeMeters><xsl:value-of select="gpx:ele"/></AltitudeMeters>
      </xsl:if>
      <xsl:if test="$heart-rate >= 1 and 255 >= $heart-rate">
        <HeartRateBpm><Value><xsl:value-of select="$heart-rate"/></Value></HeartRateBpm>
      </xsl:if>
      <xsl:choose>
        <xsl:when test="$cadence > 254"><Cadence>254</Cadence></xsl:when>
        <xsl:when test="$cadence >= 0"><Cadence><xsl:value-of select="$cadence"/></Cadence></xsl:when>
      </xsl:choose>
    </Trackpoint>
  </xsl:template>

  <xsl:template name="position">
    <xsl:if test="not(@lat > 90 or -90 > @lat or @lon > 180 or -180 > @lon)">
      <Position>
        <LatitudeDegrees><xsl:value-of select="@lat"/></LatitudeDegrees>
        <LongitudeDegrees>
          <xsl:choose>
            <xsl:when test="@lon = 180">-180</xsl:when>
            <xsl:otherwise><xsl:value-of select="@lon"/></xsl:otherwise>
          </xsl:choose>
        </LongitudeDegrees>
      </Position>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
