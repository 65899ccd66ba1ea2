<COMPONENT CLASS="TBlogHeader" PROPERTIES="Name:string">
<header class="site"><a href="/">Home</a> &middot; <b><% Outputstream.write(Name); %></b></header>
</COMPONENT>
<!-- the blog's front page -->
<VAR>i: Integer</VAR>
<METHOD NAME="OnCreate"><%
  Header.Name := 'Pat''s notes';
  First.Title := 'Hello';
  First.Text := 'It''s my first post.';
  First.Likes := 2;
  Second.Title := 'Tea';
  Second.Text := 'Green or black?';
  First.OnShown := Counted;
  Second.OnShown := Counted;
%></METHOD>
<METHOD NAME="Counted" PARAMETERS="Sender: TObject"><!-- shown: <% Outputstream.write((Sender as TPost).Title); %> --></METHOD>
<WEBCOMPONENT NAME="Header" CLASS="TBlogHeader"/>
<main>
<WEBCOMPONENT NAME="First" CLASS="TPost" FILE="post"/>
<WEBCOMPONENT NAME="Second" CLASS="TPost" FILE="post"/>
</main>
<p class="tags"><% for i := 1 to 3 do begin %><span>#<% Outputstream.write(Chr(Ord('a') + i - 1)); %></span><% end; %></p>
